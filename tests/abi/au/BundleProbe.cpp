// Code that lives in a module inside a bundle layout, for the run time's bundle look-up.

extern "C" __attribute__((visibility("default"))) void calvaneBundleProbe(void) {}
