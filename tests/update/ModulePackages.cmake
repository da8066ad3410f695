# Ethernet and SMS module packages for the tests: a good one of each family, one of each kind of
# damage, and an Ethernet package with a large image. Included by this folder's CMakeLists.txt.
set(module_work ${CMAKE_CURRENT_BINARY_DIR}/module-parts)
set(module_firmware ${module_work}/firmware.txt)
add_custom_command(OUTPUT ${module_firmware}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${module_work}
  COMMAND ${QYL_PYTHON} ${QYL_PACKAGES_DIR}/make_firmware_text.py ${module_firmware} 600
  DEPENDS ${QYL_PACKAGES_DIR}/make_firmware_text.py)
# Images of 1000 and 32064 bytes (web file systems) and 200 bytes (an SMS memory).
string(REPEAT "0123456789" 100 text)
file(WRITE ${module_work}/image1000.bin "${text}")
string(REPEAT "abcdefghijklmnopqrstuvwxyz012345" 1002 text)
file(WRITE ${module_work}/image32064.bin "${text}")
string(REPEAT "SMS memory image 01 " 10 text)
file(WRITE ${module_work}/image200.bin "${text}")

set(module_packages)
foreach(family IN ITEMS Ethernet Sms)
  if(family STREQUAL "Ethernet")
    set(image ${module_work}/image1000.bin)
    set(version IMAGE_VERSION 0x00010002)
  else()
    set(image ${module_work}/image200.bin)
    set(version IMAGE_VERSION_WORD 0x0105)
  endif()
  set(prefix ${QYL_TEST_PACKAGES_DIR}/${family})
  qyl_update_package(test_${family}_good OUTPUT ${prefix}Good.dll
    MODULE_FIRMWARE ${module_firmware} IMAGE ${image} ${version})
  qyl_update_package(test_${family}_no_firmware OUTPUT ${prefix}NoFirmware.dll IMAGE ${image} ${version})
  qyl_update_package(test_${family}_plain_firmware OUTPUT ${prefix}PlainFirmware.dll
    MODULE_FIRMWARE_AS_IS ${data}/bad-firmware.txt IMAGE ${image} ${version})
  qyl_update_package(test_${family}_bad_firmware OUTPUT ${prefix}BadFirmwareText.dll
    MODULE_FIRMWARE ${data}/bad-firmware.txt IMAGE ${image} ${version})
  qyl_update_package(test_${family}_no_image OUTPUT ${prefix}NoImage.dll MODULE_FIRMWARE ${module_firmware} ${version})
  add_custom_command(OUTPUT ${prefix}Truncated.dll
    COMMAND head -c 1500 ${prefix}Good.dll > ${prefix}Truncated.dll
    DEPENDS test_${family}_good ${prefix}Good.dll)
  list(APPEND module_packages ${prefix}Truncated.dll test_${family}_good test_${family}_no_firmware
       test_${family}_plain_firmware test_${family}_bad_firmware test_${family}_no_image)
endforeach()
qyl_update_package(test_Ethernet_large_image OUTPUT ${QYL_TEST_PACKAGES_DIR}/EthernetLargeImage.dll
  MODULE_FIRMWARE ${module_firmware} IMAGE ${module_work}/image32064.bin IMAGE_VERSION 0x00010002)
add_custom_target(test_module_packages DEPENDS ${module_packages} test_Ethernet_large_image)
