#pragma once
// Windows that talk FTP take a maker of clients, so a test can hand them a
// MemoryFtpClient or point them at its own server.

#include <functional>
#include <memory>

class FtpClient;

using FtpClientMaker = std::function<std::unique_ptr<FtpClient>()>;

// FTP clients on the network (CurlFtpClient).
FtpClientMaker networkFtp();
