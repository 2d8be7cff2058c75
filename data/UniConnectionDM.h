#pragma once

#include <QObject>

// The client side of an application server reached over a remote-data protocol
// (tcp/ip, port 211, server classes TServerMethods1 and TServerMethods2). Nothing
// in the program opens it, so it carries only its connection settings; it is
// created with the other modules and freed by the application object.
class TConnectionDM : public QObject
{
    Q_OBJECT
public:
    explicit TConnectionDM(QObject* owner = nullptr);

    static constexpr auto kProtocol = "tcp/ip";
    static constexpr int kPort = 211;
    static constexpr auto kServerMethods1 = "TServerMethods1";
    static constexpr auto kServerMethods2 = "TServerMethods2";
};

inline TConnectionDM* ConnectionDM = nullptr;
