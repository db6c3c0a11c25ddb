// A check's case is its input, not a test of the suite.
void waitsAFewSeconds()
{
    QTRY_VERIFY_WITH_TIMEOUT(shown, 5000);
}
