// Of another area only its request headers: not the source beside one.
#include "screens/cash/cash_request.cpp"
