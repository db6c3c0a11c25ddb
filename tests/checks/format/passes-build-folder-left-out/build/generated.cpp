// What the build makes is not the sources: it is not read.
int generated(int value) { return value*2; }
