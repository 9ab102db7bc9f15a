#pragma once

#include <cstdint>

namespace veko {

// Kinds of user folder for ISystem::getUserFolder and getUserFolderItem.
// Each stands for a folder of the Windows shell; other values behave as a
// kind whose folder was not found.
enum UserFolder : int32_t {
  UserFolderDocuments = 0,
  UserFolderMusic = 1,
  UserFolderVideos = 2,
  UserFolderPictures = 3,
  // The documents again, under the name older callers use.
  UserFolderPersonal = 4,
  UserFolderStartup = 5,
  UserFolderCommonPictures = 6,
  UserFolderCommonVideos = 7,
  UserFolderCommonMusic = 8,
  UserFolderProfile = 9,
  // Only getUserFolder knows the two virtual folders.
  UserFolderNetwork = 10,
  UserFolderComputer = 11,
};

} // namespace veko
