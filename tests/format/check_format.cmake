# The format test: every C++ file of src/, tests/ and bench/ is as clang-format leaves it with
# the checked-in .clang-format. Run as: cmake -DZT_SOURCE_DIR=<checkout> -P check_format.cmake
cmake_minimum_required(VERSION 3.25)
find_program(clang_format NAMES clang-format clang-format-14)
if(NOT clang_format)
  message(FATAL_ERROR "clang-format is missing (Debian: apt-get install clang-format)")
endif()
file(GLOB_RECURSE files ${ZT_SOURCE_DIR}/src/*.cpp ${ZT_SOURCE_DIR}/src/*.h
     ${ZT_SOURCE_DIR}/tests/*.cpp ${ZT_SOURCE_DIR}/tests/*.h
     ${ZT_SOURCE_DIR}/bench/*.cpp ${ZT_SOURCE_DIR}/bench/*.h)
execute_process(COMMAND ${clang_format} --dry-run -Werror ${files}
                RESULT_VARIABLE status ERROR_VARIABLE report)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "Not formatted (run clang-format -i on these files):\n${report}")
endif()
list(LENGTH files count)
message(STATUS "${count} files formatted")
