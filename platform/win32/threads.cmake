# Threads with mapped priorities and named shared memory.
target_sources(tirn_win32 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Thread.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SharedMemory.cpp)

tirn_add_gtest(win32_thread_tests THREADED
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/tests/ThreadHandleTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/SharedMemoryTest.cpp
  LIBS tirn_win32)
