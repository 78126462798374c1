#pragma once

#include "core/network/claves_en_duda.h"
#include "models/etiqueta_cable.h"
#include "services/api_cliente_base.h"

#include <QList>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

// Cliente del historial de etiquetas de cable. Imprimir no depende de la red: los dos
// registros de impresión se mandan en el acto o esperan en las preferencias, con la clave
// de idempotencia de su primer intento, hasta la siguiente sincronización.
class ApiEtiquetasCableService : public ApiClienteBase {
    Q_OBJECT
public:
    static inline const QString clavePendientes = QStringLiteral("etiquetas_cable_pendientes");

    ApiEtiquetasCableService();

    QCoro::Task<PaginaEtiquetasCable> listar(std::optional<qint64> antesDe = std::nullopt, QString busqueda = {});
    QCoro::Task<BitacoraEtiquetaCable> bitacora(qint64 idEtiquetaCable);
    QCoro::Task<EtiquetaCable> actualizar(qint64 idEtiquetaCable, DisenoEtiquetaCableDto diseno);
    QCoro::Task<> ocultar(qint64 idEtiquetaCable);
    // Sin valor cuando el registro quedó en espera.
    QCoro::Task<std::optional<EtiquetaCable>> registrarImpresion(DisenoEtiquetaCableDto diseno, qint64 copias,
                                                                 QString impresora);
    QCoro::Task<std::optional<EtiquetaCable>> registrarReimpresion(qint64 idEtiquetaCable, qint64 copias,
                                                                   QString impresora);
    QList<RegistroEtiquetaCablePendiente> pendientes() const;
    // Cuántos registros se mandaron.
    QCoro::Task<int> sincronizarPendientes();

private:
    QCoro::Task<EtiquetaCable> enviar_(RegistroEtiquetaCablePendiente registro);
    QCoro::Task<std::optional<EtiquetaCable>> enviarOEncolar_(RegistroEtiquetaCablePendiente registro);
    void escribirCola_(const QList<RegistroEtiquetaCablePendiente>& cola);

    // Las claves de los registros cuyo envío quedó sin respuesta (y no en la cola): la misma
    // impresión otra vez lleva la misma.
    ClavesEnDuda claves_;
};

} // namespace nuvra
