#pragma once

#include "core/permissions/permisos_sistema.h"
#include "marco/controlador.h"

#include <QMetaObject>
#include <QString>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

// El único lugar donde el programa pide un permiso al sistema operativo. Cada pedido lee
// primero el estado y solo pregunta si aún no está concedido; con un rechazo definitivo
// abre la página del programa en los ajustes del sistema (salvo durante la revisión al
// abrir). Al abrir, y cada vez que la aplicación vuelve a estar activa, recorre el
// catálogo de permisos que usa el programa: en el escritorio está vacío.
class AppPermissionService : public Servicio {
    Q_OBJECT
public:
    enum class EstadoCicloApp { resumed, inactive, paused, detached, hidden };

    // Todos los ids que conoce el catálogo, en el orden en que se piden.
    static const QStringList& app_permisos_catalogo();
    // Los que usa este programa: ninguno en el escritorio.
    static QStringList idsPermisosUsadosEnLaApp();
    static QStringList idsPermisosAVerificarAlAbrir();

    void onInit() override;
    void onClose() override;

    QCoro::Task<bool> solicitarNotificaciones();
    QCoro::Task<bool> solicitarCamara();
    QCoro::Task<bool> solicitarCalendario();
    QCoro::Task<bool> solicitarGaleria();
    QCoro::Task<bool> solicitarAlarmasExactas();
    QCoro::Task<bool> solicitarUbicacionSiempre();
    QCoro::Task<bool> solicitarBluetooth();
    QCoro::Task<> exigirUbicacionSiempreParaContinuar();

    QCoro::Task<> verificarPermisosAlAbrir();
    void didChangeAppLifecycleState(EstadoCicloApp estado);

    bool verificandoAlAbrir() const { return verificandoAlAbrir_; }
    bool observadorInstalado() const { return observadorInstalado_; }
    // Veces que corrió la revisión al abrir (la franja de diagnóstico y las pruebas).
    int revisionesAlAbrir() const { return revisionesAlAbrir_; }

private:
    QCoro::Task<bool> solicitarPermiso_(PermisoSistema permiso);
    QCoro::Task<bool> pedirPorId_(QString id);
    void instalarObservador_();

    bool permitirFallbackAjustes_ = true;
    bool verificandoAlAbrir_ = false;
    bool observadorInstalado_ = false;
    bool solicitandoUbicacionSiempre_ = false;
    int revisionesAlAbrir_ = 0;
    QMetaObject::Connection conexionEstado_;
};

} // namespace nuvra
