/*
 * Runs any bytes through CDefConverter with three keywords, ignoring case.
 */
#include "engine/DefConverter.h"
#include "tests/fuzz/ConverterFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return FuzzConverter<CDefConverter>(data, size, {"library", "exports", "data"}, 0);
}
