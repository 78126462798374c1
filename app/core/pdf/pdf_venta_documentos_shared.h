#pragma once

#include "core/pdf/bloque_pdf.h"
#include "core/pdf/documento_pdf.h"
#include "core/pdf/imagen_pdf.h"

#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>

// Las piezas que comparten los PDF de ventas (y los de otros módulos): logo de la empresa y
// fotos de artículos (imagen_pdf.h), la firma y los datos de quien autoriza los documentos,
// el encabezado y el pie genéricos de los reportes, la fecha del documento, los nombres de
// archivo y la sublista de componentes de un kit. Los cargadores nunca lanzan: cualquier
// fallo da "sin imagen" y el documento sale sin ella.
namespace nuvra {

struct VentaLinea;
struct VentaTicket;

// Quién autoriza las cotizaciones: una sección [autorizador] del "nuvra.ini" de la
// instalación (el primero que la tenga, en el orden de ApiConfig). Claves: nombre_impreso,
// linea_cedula, imagen_firma (un PNG, con ruta relativa al archivo) y nombres_coincidencia
// (lista separada por comas). Sin sección, todo vacío.
struct AutorizadorDocumentoPdf {
    QString nombreImpreso;
    QString lineaCedula;
    // Ruta absoluta del PNG de la firma; vacía si no hay.
    QString imagenFirma;
    QStringList nombresCoincidencia;

    static AutorizadorDocumentoPdf desdeInstalacion();
};

// El logo de la empresa: cada dirección candidata por turno; los bytes preparados a 160 px
// o, si no se dejan preparar, los crudos cuando son PNG o JPEG. Sin logo guardado, nada (sin
// pedir nada).
QCoro::Task<std::optional<QByteArray>> cargarLogoEmpresaBytes();
QCoro::Task<std::optional<QImage>> cargarLogoEmpresaMemoryImage();

struct OpcionesCeldaImagenProductoPdf {
    bool mostrarBordeVacio = true;
    qreal padding = 3;
};
// Una celda de 48 × 48 con la foto encajada, o "-" en gris sin ella.
BloquePdf celdaImagenProductoCuadrada(const std::optional<QImage>& imagen,
                                      const OpcionesCeldaImagenProductoPdf& opciones = {});

// La firma de quien autoriza, preparada; nada si no hay o no se puede leer.
QCoro::Task<std::optional<QImage>> cargarFirmaCotizacionMemoryImage();
// Recorta la firma a su trazo (con 4 px de margen), la baja a 72 px de alto si es más alta,
// la pone sobre blanco y la da en PNG.
std::optional<QByteArray> prepararFirmaResponsableParaPdf(const QByteArray& bytes);

// Verdadero cuando el nombre contiene alguna de las formas del nombre de quien autoriza
// (solo letras, sin distinguir mayúsculas).
bool esNombreAutorizadorDocumento(const QString& nombre);
bool esNombreAutorizadorDocumento(const QString& nombre, const QStringList& nombresCoincidencia);

// "cedula: 123, 456" de una lista separada por comas o punto y coma; vacío si no hay números.
QString formatearCedulaProfesionalParaPdf(const QString& cedulas);

// El encabezado de los reportes: empresa con logo, título y subtítulo, y la fecha.
BloquePdf encabezadoDocumentoEmpresaPdf(const std::optional<QDateTime>& fecha, const QString& subtitulo,
                                        const std::optional<QImage>& logo, const QString& titulo);
// El pie de los reportes: fecha de elaboración y "Página n de m".
BloquePdf piePaginaDocumentoEmpresaPdf(const ContextoPaginaPdf& pagina, const std::optional<QDateTime>& fecha);

// "05/03/2025" con los campos de la propia fecha (sin cambiar de zona); sin fecha "--/--/----".
QString formatoFechaDocumentoPdf(const std::optional<QDateTime>& fecha);

// El folio apto para nombre de archivo, o el id si el folio está en blanco.
QString slugArchivoDesdeFolio(const QString& folio, qint64 idDocumento);
// "cotizacion_<folio>.pdf" o "ticket_<folio>.pdf".
QString nombreArchivoPdfSegunTipo(const VentaTicket& ticket);

// "Incluye:" y un renglón por componente del kit; vacío si el renglón no es kit.
QList<BloquePdf> widgetsSublistaComponentesKit(const VentaLinea& linea, qreal tamano,
                                               const std::optional<QColor>& colorTexto = std::nullopt);
// La celda de descripción de un renglón, con la sublista del kit si la tiene.
BloquePdf celdaDescripcionLineaConKit(const VentaLinea& linea);

} // namespace nuvra
