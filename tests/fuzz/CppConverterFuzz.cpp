/*
 * Runs any bytes through CCppConverter with three case-sensitive keywords.
 */
#include "engine/CppConverter.h"
#include "tests/fuzz/ConverterFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return FuzzConverter<CCppConverter>(data, size, {"int", "uuid", "_x"}, 1);
}
