#pragma once

#include "core/background/background_auth_headers.h"
#include "marco/json/json_fwd.h"

#include <QString>
#include <functional>
#include <qcoro/qcorotask.h>

namespace nuvra {

// La subida de la cola de salida con las credenciales entregadas: la empresa va por la
// sobrescritura de fondo, y los servicios que hagan falta se registran si no están.
class BackgroundOutboxUploader {
public:
    static QCoro::Task<> subirPendientes(BackgroundAuthCredentials credenciales);

    // Registra, si faltan, los clientes del servidor con que sube el motor; corre tras los
    // repositorios sin conexión y antes del motor. La ponen los clientes del servidor al
    // enlazarse con el motor; sin ella la subida usa los que ya estén registrados.
    using RegistroClientesServidor = std::function<void()>;
    static void ponerRegistroClientesServidor(RegistroClientesServidor registro);
};

// Los trabajos cortos que el sistema puede despertar en un proceso aparte: la subida con
// el refresco de los avisos de la agenda, y el despertador del GPS. Los resultados siguen
// la convención del ejecutor: true hecho (también sin nada que hacer), false falló.
// En el escritorio el sistema nunca los arranca, pero se pueden llamar.
class BackgroundSyncRunner {
public:
    static inline const QString tareaSync = QStringLiteral("nuvraBackgroundSync");
    static inline const QString tareaGps = QStringLiteral("nuvraBackgroundGps");
    static inline const QString tareaFetchSistema = QStringLiteral("iOSPerformFetch");

    static QCoro::Task<bool> ejecutar();
    static QCoro::Task<> syncAgendaLocalNotifs(BackgroundAuthCredentials credenciales);
    static QCoro::Task<bool> ejecutarGps();

    // El trabajo del GPS que pone la biblioteca de GPS (dirección del servidor, token y
    // empresa); sin él no hay nada que subir.
    using SubidaGps = std::function<QCoro::Task<bool>(QString urlBase, QString token, qint64 idEmpresa)>;
    static void ponerSubidaGps(SubidaGps subida);
};

// Lo que el ejecutor de segundo plano llama con el nombre de la tarea y sus datos.
using ManejadorTareaFondo = std::function<QCoro::Task<bool>(QString tarea, Json datos)>;
ManejadorTareaFondo callbackDispatcher();

} // namespace nuvra
