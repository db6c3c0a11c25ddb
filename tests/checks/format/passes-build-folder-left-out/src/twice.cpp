// Formatted as .clang-format says.
int twice(int value)
{
    return value * 2;
}
