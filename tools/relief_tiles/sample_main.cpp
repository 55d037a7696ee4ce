// sample-block DIR: the sample block alone, for builds that do without GDAL; the web build
// puts it beside its page. The same tiles as relief-tiles sample DIR.

#include <exception>
#include <iostream>

#include "tools/relief_tiles/sample_block.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: sample-block DIR" << std::endl;
        return 2;
    }
    try {
        relief::writeSampleBlock(argv[1]);
    } catch (const std::exception& error) {
        std::cerr << "sample-block: " << error.what() << std::endl;
        return 1;
    }
    return 0;
}
