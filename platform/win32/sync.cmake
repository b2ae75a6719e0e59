# Locks, events, wait sets, clock, environment and process facts.
target_sources(tirn_win32 PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CriticalSection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Event.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WaitSet.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Clock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Process.cpp)

tirn_add_gtest(win32_sync_tests THREADED
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/tests/CriticalSectionTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/EventTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/ProcessTest.cpp
  LIBS tirn_win32)
