// The data sheet of an advertising contract.
#pragma once

#include <cstdint>

class TAdContract;

void DrawAdvertisementSheet(TAdContract& contract, int32_t x, int32_t y, int32_t align, int32_t forPlayerID);
void DrawInfomercialSheet(TAdContract& contract, int32_t x, int32_t y, int32_t align, int32_t forPlayerID);

void InitModuleAdContractSheet();
