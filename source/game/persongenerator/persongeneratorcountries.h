// The countries the person-name generator knows: one subclass of TPersonGeneratorCountry each,
// whose constructor sets the country code and the male, female and last-name tables. The tables are
// compiled in from names/<code>_<table>.inc (written by tools/namegen, see namegen.cpp) and never
// change afterwards; the titles stay those of the base class.
#pragma once

#include "game/persongenerator/persongeneratorcountry.h"

class TPersonGeneratorCountry_Austria : public TPersonGeneratorCountry {
  ZEVRA_TYPE(TPersonGeneratorCountry_Austria, TPersonGeneratorCountry)
  TPersonGeneratorCountry_Austria();
};

class TPersonGeneratorCountry_Germany : public TPersonGeneratorCountry {
  ZEVRA_TYPE(TPersonGeneratorCountry_Germany, TPersonGeneratorCountry)
  TPersonGeneratorCountry_Germany();
};

class TPersonGeneratorCountry_UK : public TPersonGeneratorCountry {
  ZEVRA_TYPE(TPersonGeneratorCountry_UK, TPersonGeneratorCountry)
  TPersonGeneratorCountry_UK();
};

class TPersonGeneratorCountry_China : public TPersonGeneratorCountry {
  ZEVRA_TYPE(TPersonGeneratorCountry_China, TPersonGeneratorCountry)
  TPersonGeneratorCountry_China();
};

class TPersonGeneratorCountry_Russia : public TPersonGeneratorCountry {
  ZEVRA_TYPE(TPersonGeneratorCountry_Russia, TPersonGeneratorCountry)
  TPersonGeneratorCountry_Russia();
};

class TPersonGeneratorCountry_Turkey : public TPersonGeneratorCountry {
  ZEVRA_TYPE(TPersonGeneratorCountry_Turkey, TPersonGeneratorCountry)
  TPersonGeneratorCountry_Turkey();
};

class TPersonGeneratorCountry_USA : public TPersonGeneratorCountry {
  ZEVRA_TYPE(TPersonGeneratorCountry_USA, TPersonGeneratorCountry)
  TPersonGeneratorCountry_USA();
};

class TPersonGeneratorCountry_Denmark : public TPersonGeneratorCountry {
  ZEVRA_TYPE(TPersonGeneratorCountry_Denmark, TPersonGeneratorCountry)
  TPersonGeneratorCountry_Denmark();
};

class TPersonGeneratorCountry_Greek : public TPersonGeneratorCountry {
  ZEVRA_TYPE(TPersonGeneratorCountry_Greek, TPersonGeneratorCountry)
  TPersonGeneratorCountry_Greek();
};

class TPersonGeneratorCountry_Uganda : public TPersonGeneratorCountry {
  ZEVRA_TYPE(TPersonGeneratorCountry_Uganda, TPersonGeneratorCountry)
  TPersonGeneratorCountry_Uganda();
};

// Spanish people mostly carry two surnames: 2 draws in 11 give one table entry, the others two
// independent entries joined by a blank.
class TPersonGeneratorCountry_Spain : public TPersonGeneratorCountry {
  ZEVRA_TYPE(TPersonGeneratorCountry_Spain, TPersonGeneratorCountry)
  TPersonGeneratorCountry_Spain();
  String GetLastName(int gender) const override;
};

void InitModulePersonGeneratorCountries();
