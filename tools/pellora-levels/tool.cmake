# The level tool works on the game's own classes.
target_link_libraries(${tool} PRIVATE pellora_game)
