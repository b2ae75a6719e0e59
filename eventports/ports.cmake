# Event ports, the port manager, the carrier framework and the direct carrier.
target_sources(vst_tirn6_tirn8_cvlsyssrv PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Carrier.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CarrierManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CarrierManagerFactory.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DirectCarrier.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EventPort.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EventPortManager.cpp)

tirn_add_gtest(eventports_port_tests THREADED
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/tests/EventPortTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/EventPortManagerTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/ReceiveLoopTest.cpp
  LIBS vst_tirn6_tirn8_cvlsyssrv)
