// The resources are compiled into this library; see CMakeLists.txt.
