// A header not formatted as .clang-format says.
extern int  twice;
