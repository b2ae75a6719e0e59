# Memory pools and the adapters that provide their regions.
target_sources(vst_tirn6_tirn8_cvlsyssrv PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/MemoryAdapter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MemoryPool.cpp)

tirn_add_gtest(eventports_pool_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/tests/MemoryPoolTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/SharedMemoryPoolTest.cpp
  LIBS vst_tirn6_tirn8_cvlsyssrv)
