# Compiles the host's resource script with the MinGW resource compiler, reads the result back
# as text and checks the version block, the icon and the manifest in it.
#   cmake -DWINDRES=... -DCPP=... -DRC=... -DINCLUDE=... -DWORK=... -DVERSION=1.0.1 -DBUILD=42
#         -P windows_resources.cmake

if(NOT WINDRES)
  message(FATAL_ERROR "No MinGW resource compiler (x86_64-w64-mingw32-windres); "
                      "scripts/install-deps.sh installs binutils-mingw-w64-x86-64")
endif()
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

# windres preprocesses with the MinGW gcc by default; the host compiler does the same job.
execute_process(
  COMMAND "${WINDRES}" "--preprocessor=${CPP}" --preprocessor-arg=-E --preprocessor-arg=-xc
          --preprocessor-arg=-DRC_INVOKED "-I${INCLUDE}" -J rc -O res -i "${RC}" -o "${WORK}/norvane.res"
  WORKING_DIRECTORY "${WORK}"
  RESULT_VARIABLE result ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "norvane.rc does not compile:\n${errors}")
endif()
execute_process(
  COMMAND "${WINDRES}" -J res -O rc -i "${WORK}/norvane.res" -o "${WORK}/decompiled.rc"
  RESULT_VARIABLE result ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the compiled resources cannot be read back:\n${errors}")
endif()
file(READ "${WORK}/decompiled.rc" text)

string(REPLACE "." ";" parts "${VERSION}")
list(APPEND parts "${BUILD}")
list(JOIN parts ", " numbers)
set(expected
  " FILEVERSION ${numbers}\n"
  " PRODUCTVERSION ${numbers}\n"
  " FILEOS 0x40004\n"
  " FILETYPE 0x1\n"
  "VALUE \"FileVersion\", \"${VERSION}+${BUILD}\"\n"
  "VALUE \"ProductVersion\", \"${VERSION}+${BUILD}\"\n"
  "VALUE \"ProductName\", \"norvane\"\n"
  "VALUE \"FileDescription\", \"norvane\"\n"
  "VALUE \"InternalName\", \"norvane\"\n"
  "VALUE \"OriginalFilename\", \"norvane.exe\"\n"
  # Icon group 101 with 16, 32, 48 and 256 (stored as 0) pixel images.
  "101 14 /* RT_GROUP_ICON */"
  "\"\\020\\020\\000\\000\", 1, 32,"
  "\"\\040\\040\\000\\000\", 1, 32,"
  "\"\\060\\060\\000\\000\", 1, 32,"
  "\"\\000\\000\\000\\000\", 1, 32,"
  # The manifest, as resource 1 of type 24.
  "1 24 /* RT_MANIFEST */"
  "level=\"\"asInvoker\"\""
  ">PerMonitorV2</dpiAwareness>"
  "<supportedOS Id=\"\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"\"/>")
set(missing "")
foreach(item IN LISTS expected)
  string(FIND "${text}" "${item}" at)
  if(at EQUAL -1)
    string(APPEND missing "  ${item}\n")
  endif()
endforeach()
if(missing)
  message(FATAL_ERROR "The compiled resources lack:\n${missing}\nin ${WORK}/decompiled.rc")
endif()
message(STATUS "norvane.rc: version ${VERSION}+${BUILD}, icon 101 and manifest present")
