// A library named like the native one that takes a key but has neither
// "rc4" nor "sign": the loader must report the missing exports.
extern "C" __attribute__((visibility("default"))) int kx_set_key(const unsigned char*, int) { return 0; }
