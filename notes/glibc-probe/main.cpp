#include <dlfcn.h>
#include <cstdio>
#include <thread>
#include <vector>
int main(int, char** v) {
    void* h = dlopen(v[1], RTLD_NOW); if (!h) { puts(dlerror()); return 1; }
    auto probe = (int (*)(int))dlsym(h, "probe");
    std::vector<std::thread> ts; int r[4] = {};
    for (int t = 0; t < 4; ++t) ts.emplace_back([&, t] { r[t] = probe(20000); });
    for (auto& t : ts) t.join();
    printf("%d %d %d %d\n", r[0], r[1], r[2], r[3]); return r[0]+r[1]+r[2]+r[3] == 80000 ? 0 : 2;
}
