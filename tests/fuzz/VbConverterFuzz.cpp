/*
 * Runs each fuzzer input through CVbConverter by way of FuzzConverter.
 */
#include "engine/VbConverter.h"
#include "tests/fuzz/ConverterFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return FuzzConverter<CVbConverter>(data, size, {"dim", "as", "if"}, 0);
}
