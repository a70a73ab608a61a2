/*
 * Runs any bytes through CIdlConverter with three case-sensitive keywords.
 */
#include "engine/IdlConverter.h"
#include "tests/fuzz/ConverterFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return FuzzConverter<CIdlConverter>(data, size, {"uuid", "object", "in"}, 1);
}
