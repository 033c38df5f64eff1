# The Qt-free libraries, in the order of their layers: the one list that both the native build
# (src/CMakeLists.txt) and the web page's build (web/CMakeLists.txt) add.
set(NT_LIBRARY_MODULES plane ext glyphs raster axis curve engine interact describe model)
