#pragma once

// Ids of the messages the client knows by itself (MsgTable::builtIn()): what
// the client and the remote-unit proxies switch on.
enum MsgId : int {
    IdHello = 0,
    IdHelp = 1,
    IdIsBusy = 2,
    IdConnected = 3,
    IdDisconnected = 4,
    // No word of the built-in table carries it.
    IdChangedIsBusy = 5,
    IdChangerMoving = 6,
    IdMovingCurTh = 7,
    IdStartMeas = 8,
    IdEndDarkMeas = 9,
    IdEndMeas = 10,
    IdStartQMeas = 11,
    IdEndQMeas = 12,
    IdErrStartXAFSMeas = 13,
    IdErrRemote = 14,
    IdErrChangerMove = 15,
    IdModeChanging = 16,
    IdErrInModeChange = 17,
    IdModeSelected = 18,
    IdListNodes = 19,
    IdRemoteOn = 20,
    IdGetBlockNum = 21
};

// Id of a message word that the client's message table does not hold.
constexpr int NoMsgId = 23;
