#pragma once

#include "core/offline/outbox_item.h"
#include "marco/controlador.h"
#include "marco/json/json.h"
#include "services/api_sat_catalogo_service.h"

#include <QList>
#include <QProperty>
#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

class AppUpdateService;
class SyncEngine;

// El estado y las acciones de la pantalla de sincronización: subir, bajar y sincronizar
// todo a mano, revisar lo que el servidor rechazó o marcó, respaldar y limpiar la cola
// local, el panel de equipos del administrador, el catálogo SAT del servidor y la
// actualización de la app.
class SincronizacionController : public Controlador {
    Q_OBJECT
public:
    QProperty<bool> trabajando{false};
    QProperty<QList<OutboxItem>> colaPendiente;
    QProperty<bool> esAdmin{false};
    QProperty<bool> consultandoSat{false};
    QProperty<bool> actualizandoSat{false};
    QProperty<std::optional<SatCatalogoEstado>> estadoSat;
    QProperty<std::optional<QString>> errorSat;
    QProperty<QList<OutboxItem>> conflictos;
    QProperty<QList<OutboxItem>> paraRevision;
    QProperty<QList<Json>> dispositivos;
    QProperty<QList<Json>> operacionesConProblema;
    QProperty<QList<Json>> ventasParaRevision;
    QProperty<bool> cargandoDispositivos{false};
    QProperty<std::optional<QString>> errorDispositivos;

    void onInit() override;

    bool disponibleLocal() const;
    // Por qué la base local quedó cerrada (el disco lleno, otro programa la tiene, la unidad
    // no da candados…); vacío si está abierta o si esta plataforma no la tiene.
    QString causaBaseCerrada() const;
    SyncEngine* sync() const;
    // Nulo donde el programa no trae actualización propia.
    AppUpdateService* appUpdate() const;

    QCoro::Task<> refrescar();
    QCoro::Task<> cargarPanelDispositivos();
    QCoro::Task<> refrescarEstadoSat();
    QCoro::Task<> sincronizarTodo();
    QCoro::Task<> subir();
    QCoro::Task<> descargar();
    QCoro::Task<> purgarSincronizadas();
    QCoro::Task<> exportarCola();
    QCoro::Task<> descartarConflicto(OutboxItem item);
    QCoro::Task<> reintentarConflicto(OutboxItem item);
    QCoro::Task<> marcarVentaRevisada(Json venta);
    QCoro::Task<> actualizarCatalogoSat();

    QString etiquetaEstadoSubida() const;
    QString etiquetaEstadoDescarga() const;
    QString etiquetaEstadoSat() const;
    QString subtituloEstadoSat() const;
    static QString formatearMiles(qint64 n);

private:
    // El respaldo en sí: leer la cola y guardarla donde elija el usuario.
    QCoro::Task<> exportarCola_();
    QCoro::Task<> cargarPermisos_();
    bool puedeOperar_() const;
    // Corre un paso del motor con la pantalla ocupada y después refresca. Contesta si corrió
    // y la pantalla sigue abierta.
    QCoro::Task<bool> correrPasoMotor_(std::function<QCoro::Task<>(SyncEngine&)> paso);
    bool online_() const;
};

} // namespace nuvra
