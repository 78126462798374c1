#pragma once

#include "marco/json/json.h"
#include "modulos/flota/flota_controller.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace nuvra {

class PaginaModal;

// La página de documentos de un servicio guardado de la bitácora: los lista, abre cada uno,
// oculta uno y agrega más. No se refresca mientras está abierta: ocultar o subir la cierra y,
// si sale bien, la unidad se vuelve a leer.

// Por el nombre del archivo; si no, por la dirección sin su parte de consulta.
bool documentoServicioEsPdf(const Json& documento);
QString tituloDocumentoServicio(const Json& documento);
// El tipo y, solo cuando hay descripción, el nombre del archivo.
QString subtituloDocumentoServicio(const Json& documento);
// La etiqueta, si no el tipo, si no "Servicio".
QString etiquetaServicioDocumentos(const Json& servicio);
// El nombre base del archivo en el visor: "servicio_" + el id del documento o la etiqueta.
QString nombreBaseDocumentoServicio(const Json& documento, const QString& etiqueta);

// Solo http y https salen al sistema; lo demás es "URL inválida".
void abrirUrlDocumentoServicio(const QString& url);
// Las fotos en el visor; los PDF y lo que no trae dirección, afuera.
QCoro::Task<> abrirDocumentoServicio(Json documento, QString etiqueta);
// El cuadro de 56 px de un documento guardado.
QWidget* miniaturaDocumentoServicio(const Json& documento);

// Tipo y descripción de cada archivo; la misma lista editada, o nada si se cancela.
QCoro::Task<std::optional<QList<FlotaDocumentoPendiente>>>
identificarDocumentosPendientes(QWidget* contexto, QList<FlotaDocumentoPendiente> documentos);

// Abre la página; sin id de servicio no abre nada. Termina al cerrarse.
// El cuerpo de la página: los renglones de los documentos y "Agregar foto o PDF".
QWidget* cuerpoDocumentosServicio(QPointer<FlotaController> c, qint64 idUnidad, const Json& servicio, PaginaModal& pagina);
QCoro::Task<> verDocumentosServicio(FlotaController& c, qint64 idUnidad, Json servicio, QWidget* contexto);

} // namespace nuvra
