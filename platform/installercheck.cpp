/*
 * Asks Windows, through WinVerifyTrust, whether a file's signature holds, without showing a
 * dialog; other platforms refuse every file.
 */
#include "installercheck.h"

#ifdef Q_OS_WIN
#include <QDir>

#include <windows.h>

#include <softpub.h>
#include <wintrust.h>
#ifdef _MSC_VER
#pragma comment(lib, "wintrust")
#endif
#endif

namespace Platform {

bool isTrustedInstaller(const QString &path)
{
#ifdef Q_OS_WIN
    // This string must outlive both WinVerifyTrust calls, because fileInfo only points to its
    // characters.
    const std::wstring file = QDir::toNativeSeparators(path).toStdWString();
    WINTRUST_FILE_INFO fileInfo = {};
    fileInfo.cbStruct = sizeof(fileInfo);
    fileInfo.pcwszFilePath = file.c_str();

    WINTRUST_DATA data = {};
    data.cbStruct = sizeof(data);
    data.dwUIChoice = WTD_UI_NONE;
    data.fdwRevocationChecks = WTD_REVOKE_WHOLECHAIN;
    data.dwUnionChoice = WTD_CHOICE_FILE;
    data.pFile = &fileInfo;
    data.dwStateAction = WTD_STATEACTION_VERIFY;

    GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
    const LONG status = WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
    // The verify action leaves state allocated behind data. A second call with the close action
    // frees it, so the verdict is taken from the first call's status.
    data.dwStateAction = WTD_STATEACTION_CLOSE;
    WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
    return status == ERROR_SUCCESS;
#else
    Q_UNUSED(path)
    return false;
#endif
}

} // namespace Platform
