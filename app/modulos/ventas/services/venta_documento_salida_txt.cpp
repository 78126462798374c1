/*
 * Turns sale lines into the supplier's text file and opens it. generarTxtProveedor stops with a
 * banner when there is nothing to write, then builds the content and the name and hands both to
 * generarTxtDesdeContenido, which writes the file and opens it. Neither uses ocupado or the
 * progress dialog, so a PDF operation under way does not block them.
 */
#include "core/pdf/pdf_venta_documentos_shared.h"
#include "core/platform/archivo_temporal_helper_io.h"
#include "core/platform/plataforma_archivos.h"
#include "core/ui/abrir_archivo_guardado.h"
#include "core/ui/app_snackbar.h"
#include "marco/reloj.h"
#include "marco/resultado.h"
#include "models/venta_documento.h"
#include "modulos/ventas/services/venta_documento_salida_service.h"
#include "modulos/ventas/services/venta_pedido_proveedor_service.h"

#include <exception>

namespace nuvra {

QCoro::Task<> VentaDocumentoSalidaService::generarTxtProveedor(QList<VentaLinea> lineas,
                                                               std::optional<QString> sufijoNombreArchivo) {
    const QString titulo = QStringLiteral("Proveedor");
    if (lineas.isEmpty()) {
        AppSnackbar::banner(titulo, QStringLiteral(u"Agrega al menos un artículo"));
        co_return;
    }
    const QString contenido = VentaPedidoProveedorService::construirContenidoTxt(lineas);
    // A list with lines can still give no text, so the content is checked as well as the list.
    if (contenido.trimmed().isEmpty()) {
        AppSnackbar::banner(titulo,
                            QStringLiteral(u"No hay SKU/SKU proveedor válidos para generar el archivo"));
        co_return;
    }
    // Read once, so the cleaned suffix and the fallback name work from the same instant.
    const qint64 ms = Reloj::actual().ahoraMs();
    // El folio del historial puede traer "/" y compañía: se cambian por "_" como en los PDF.
    const QString sufijo = sufijoNombreArchivo && !sufijoNombreArchivo->trimmed().isEmpty()
                               ? slugArchivoDesdeFolio(*sufijoNombreArchivo, ms)
                               : QString::number(ms);
    // With no suffix and a clock at 1700000000000 the name is pedido_proveedor_1700000000000.txt;
    // a suffix of only spaces gives the same.
    const QString nombre = QStringLiteral("pedido_proveedor_") + sufijo + QStringLiteral(".txt");
    auto tarea = generarTxtDesdeContenido(contenido, nombre);
    co_await std::move(tarea);
}

QCoro::Task<> VentaDocumentoSalidaService::generarTxtDesdeContenido(QString contenido,
                                                                    QString nombreArchivo) {
    const QString titulo = QStringLiteral("Proveedor");
    // La carpeta temporal privada del usuario, con un nombre base seguro: otro usuario del
    // equipo no puede dejar ahí de antemano un archivo con el nombre que se espera.
    const auto ruta = intentarAhora([&] { return escribirBytesTemp(contenido.toUtf8(), nombreArchivo); });
    if (!ruta) {
        AppSnackbar::banner(titulo, QStringLiteral("No se pudo generar el TXT para proveedor"));
        co_return;
    }
    auto apertura = abrirArchivoGuardado(*ruta, QStringLiteral("text/plain"));
    // Three outcomes: a thrown failure shows the error banner, a true result confirms, and a false
    // one adds no banner here.
    const auto abierto = co_await intentar(apertura);
    if (!abierto) {
        AppSnackbar::banner(titulo, QStringLiteral("No se pudo generar el TXT para proveedor"));
    } else if (*abierto) {
        AppSnackbar::banner(titulo, QStringLiteral("TXT generado correctamente"));
    }
}

} // namespace nuvra
