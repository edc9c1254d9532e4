#include "game/broadcast/adcontractsheet.h"

#include "Qelt/platform/module.h"
#include "game/broadcast/adcontract.h"

void DrawAdvertisementSheet(TAdContract&, int32_t, int32_t, int32_t, int32_t) {}
void DrawInfomercialSheet(TAdContract&, int32_t, int32_t, int32_t, int32_t) {}

void InitModuleAdContractSheet() { ZEVRA_INIT_ONCE(); }
