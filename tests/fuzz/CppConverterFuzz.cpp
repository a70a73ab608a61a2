#include "CppConverter.h"
#include "ConverterFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return FuzzConverter<CCppConverter>(data, size, {"int", "uuid", "_x"}, 1);
}
