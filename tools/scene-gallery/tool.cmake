# The gallery builds the game's main scene with the SDK simulators, as the program does.
target_link_libraries(${tool} PRIVATE pellora_game pellora_sdk)
