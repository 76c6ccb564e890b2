# Every outside library the system uses. Only platform/ links them.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)
find_package(Freetype REQUIRED)
find_package(Fontconfig REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2 SDL2_image SDL2_mixer)
pkg_check_modules(LIBAV REQUIRED IMPORTED_TARGET libavformat libavcodec libswscale libswresample libavutil)
pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)
pkg_check_modules(DEFLATE REQUIRED IMPORTED_TARGET libdeflate)
find_path(ASIO_INCLUDE_DIR asio.hpp REQUIRED)

add_library(ostravo_external INTERFACE)
target_link_libraries(ostravo_external INTERFACE
  PkgConfig::SDL2 PkgConfig::LIBAV Freetype::Freetype Fontconfig::Fontconfig
  ZLIB::ZLIB PkgConfig::DEFLATE PkgConfig::SODIUM Threads::Threads)
target_include_directories(ostravo_external SYSTEM INTERFACE ${ASIO_INCLUDE_DIR})
target_compile_definitions(ostravo_external INTERFACE ASIO_STANDALONE)
