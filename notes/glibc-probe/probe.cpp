#include <stdexcept>
#include <string>
#include <memory>
extern "C" __attribute__((visibility("default"))) int probe(int n) {
    static std::string once = "init";  // guard path
    int caught = 0;
    for (int i = 0; i < n; ++i) {
        try { auto p = std::make_shared<int>(i); throw std::runtime_error("x" + std::to_string(*p)); }
        catch (const std::exception& e) { caught += e.what()[0] == 'x'; }
    }
    return caught + (int)once.size() * 0;
}
#include <cstdio>
__attribute__((constructor)) static void atLoad() { std::fprintf(stderr, "probe caught %d of 1000\n", probe(1000)); }
