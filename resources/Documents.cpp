// The program's documents are compiled into this library; see CMakeLists.txt.
