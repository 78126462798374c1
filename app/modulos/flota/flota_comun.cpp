/*
 * Shared helpers for the fleet module: tolerant JSON reads, thumbnail and list setup, and failure
 * notices that share one title. A failed write goes through a single decision, whether it was
 * queued for later or really failed.
 */
#include "modulos/flota/flota_comun.h"

#include "core/network/mensajes_error_http.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/avisar_fallo.h"
#include "core/ui/miniaturas_remotas.h"
#include "marco/http/error_http.h"
#include "marco/operacion_guardada_offline.h"
#include "marco/resultado.h"
#include "modulos/flota/flota_imagen.h"

#include <QListView>

namespace nuvra {

// The default replaces only a missing or null value; an empty string that is present is returned
// as it is.
QString textoClaveFlota(const Json& registro, const char* clave, const QString& porOmision) {
    const Json* v = json::campo(registro, clave);
    return v && !v->is_null() ? json::textoDe(*v) : porOmision;
}

// The type is checked before get<bool>(), which throws on other types; 1 or "true" therefore count
// as false.
bool verdaderoClaveFlota(const Json& registro, const char* clave) {
    const Json* v = json::campo(registro, clave);
    return v && v->is_boolean() && v->get<bool>();
}

// Anything that is not an array gives an empty list, so callers can iterate without checking. The
// order is kept.
QList<Json> mapasClaveFlota(const Json& registro, const char* clave) {
    QList<Json> r;
    const Json* v = json::campo(registro, clave);
    if (!v || !v->is_array()) return r;
    for (const Json& e : *v)
        if (e.is_object()) r.append(e);
    return r;
}

std::unique_ptr<MiniaturasRemotas> miniaturasFlota(const QString& lista) {
    return std::make_unique<MiniaturasRemotas>(
        lista, [](std::exception_ptr e, const QString&, const QString& direccion) {
            logErrorImagenFlota(direccion, e);
        });
}

void prepararListaTarjetasFlota(QListView* lista) {
    lista->setFrameShape(QFrame::NoFrame);
    lista->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    lista->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Lays the rows out again on resize, which delegates with a width-dependent height rely on.
    lista->setResizeMode(QListView::Adjust);
    lista->setStyleSheet(QStringLiteral("QListView { background: transparent; border: none; }"));
}

QString textoFalloFlota(std::exception_ptr error) {
    return mensajeDesdeDio(std::move(error));
}

void avisarFalloFlota(const std::exception_ptr& fallo, const QString& prefijo) {
    // El texto técnico: el de la petición fallida o el del propio error.
    avisarFallo(fallo, {.titulo = tituloAvisoFlota(),
                        .siNo = QStringLiteral("Error desconocido"),
                        .texto = TextoDeFallo::tecnico,
                        .textoPropio = true,
                        .prefijo = prefijo});
}

// When the write was queued, the failure and its prefix are not looked at.
void avisarFalloEscrituraFlota(const OperacionGuardadaOffline* guardada, const std::exception_ptr& fallo,
                               const QString& prefijo, const QString& trasCola) {
    if (guardada) {
        AppSnackbar::banner(tituloAvisoFlota(), guardada->mensaje() + trasCola);
        return;
    }
    avisarFalloFlota(fallo, prefijo);
}

} // namespace nuvra
