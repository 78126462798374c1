/*
 * Shows the documents attached to a fleet service as a page of rows and lets the user open, hide
 * or add them. A row tap sends images to the in-app viewer, while PDFs and rows without a URL go
 * through the system opener and its checks. Adding runs as a chain: type, source, files, then an
 * identification page, and the upload starts once the documents page has closed. Coroutines tied
 * to a page handle the choosing and one tied to the controller handles the upload, so closing the
 * page does not cut the upload short. Rows are built once from the received JSON and are not
 * refreshed in place.
 */
#include "modulos/flota/documentos_servicio_flota.h"

#include "core/platform/plataforma_archivos.h"
#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/app_modal_pantalla_completa.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/app_textfield_redondeado.h"
#include "core/ui/dialogo_tarjeta.h"
#include "core/ui/vigia_tema.h"
#include "core/ui/visor_imagen_acciones.h"
#include "marco/lanzar.h"
#include "modulos/flota/flota_comun.h"
#include "modulos/flota/flota_imagen.h"
#include "modulos/flota/flota_pintura_tarjetas.h"
#include "modulos/flota/formulario_bitacora_flota.h"

#include <QComboBox>
#include <QFrame>
#include <QMouseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>
#include <any>

namespace nuvra {

namespace {

// Origin label passed to lanzar for each coroutine started from this code.
const QString kOrigenDocumentos = QStringLiteral("DocumentosServicio");

// Un nombre de archivo largo no tiene espacios: se le dan cortes invisibles para que baje de
// renglón en lugar de ensanchar la página.
QString conCortesDocumento(QString t) {
    // The separator stays and a zero-width space follows it, so "nota_taller-1.pdf" gains three
    // possible break points. The result is for display; names used for opening or saving must not
    // pass through here.
    for (const QChar c : {QLatin1Char('_'), QLatin1Char('-'), QLatin1Char('.')})
        t.replace(c, QString(c) + QChar(0x200B));
    return t;
}

// The grey is fixed instead of taken from the theme because the mark sits on the thumbnail's own
// fixed light background.
QPixmap marcaDocumento(const QString& icono) {
    return iconoMaterial(icono, QColor(0x44, 0x44, 0x44), 28).pixmap(28, 28);
}

// The button is created without a parent; whoever places it in a layout or hands it to a page
// passes on its ownership.
QPushButton* botonDocumentos(const QString& texto, const QString& nombre, const char* tipo) {
    auto* b = new QPushButton(texto);
    b->setObjectName(nombre);
    b->setProperty("tipo", QString::fromLatin1(tipo));
    return b;
}

// Captions and file names end up here, so the plain text format matters: with QLabel's automatic
// detection, a caption such as "<b>x</b>" would be rendered as markup.
QLabel* textoDocumentos(const QString& t, const char* rol, const QString& nombre = {}) {
    auto* l = new QLabel(t);
    l->setWordWrap(true);
    l->setTextFormat(Qt::PlainText);
    l->setProperty("estiloTexto", QString::fromLatin1(rol));
    if (!nombre.isEmpty()) l->setObjectName(nombre);
    return l;
}

// A missing key and a value that gives no id both become 0, which callers treat as "no id" by
// testing for less than 1.
qint64 idClaveDocumentos(const Json& registro, const char* clave) {
    const Json* v = json::campo(registro, clave);
    return v ? FlotaController::idDe(*v).value_or(0) : 0;
}

// The code is trimmed and upper-cased before the search, so " abc " is compared as "ABC". A code
// that is not in the table reads as "Otro".
QString textoTipoDocumentoServicio(const QString& codigo) {
    const QString c = codigo.trimmed().toUpper();
    for (const auto& [k, t] : tiposDocumentoBitacora())
        if (k == c) return t;
    return QStringLiteral("Otro");
}

// Un diálogo de opciones con título; da el código elegido o nada si se descarta. `iconos`, si
// se da, pone una marca a cada opción, en el mismo orden.
QCoro::Task<std::optional<QString>> elegirOpcionDocumentos(QWidget* contexto, QString nombre, QString titulo,
                                                 QList<std::pair<QString, QString>> opciones,
                                                 QStringList iconos = {}) {
    // Without a window to sit on, the dialog cannot be shown, and the caller gets the same empty
    // result as when the user dismisses it.
    QWidget* ventana = contexto ? contexto->window() : nullptr;
    if (!ventana) co_return std::nullopt;
    auto* d = new DialogoTarjeta(ventana, 320);
    d->setObjectName(nombre);
    d->columna()->addWidget(textoDocumentos(titulo, "tituloMediano"));
    for (qsizetype i = 0; i < opciones.size(); ++i) {
        const auto& [codigo, etiqueta] = opciones.at(i);
        auto* b = botonDocumentos(etiqueta, QStringLiteral("opcion_") + codigo, "texto");
        // The icon list may be shorter than the options; those past its end are simply left
        // without a mark.
        if (i < iconos.size()) {
            const QString icono = iconos.at(i);
            // The icon is a bitmap tinted with the current primary colour, so it has to be drawn
            // again when the theme changes. The first call paints it now and the registration
            // repeats it later.
            auto pintar = [b, icono] { b->setIcon(iconoMaterial(icono, AppTheme::actual().colores.primary, 20)); };
            pintar();
            alCambiarTema(b, pintar);
        }
        // The handler keeps its own copy of the code, since the binding above lasts for one turn
        // of the loop.
        const QString valor = codigo;
        QObject::connect(b, &QPushButton::clicked, d, [d, valor] { d->cerrarCon(valor); });
        d->columna()->addWidget(b);
    }
    // The pointer form of any_cast yields null when the dialog closes with no value or one of
    // another type, so a dismissal becomes an empty result instead of an exception.
    const std::any r = co_await DialogoKit::abrirYEsperar(d);
    if (const QString* s = std::any_cast<QString>(&r)) co_return *s;
    co_return std::nullopt;
}

// Ligada a la etiqueta: borrada mientras baja la imagen, ya no la pinta.
QCoro::Task<> cargarMiniaturaDocumento(QLabel& l, QString url) {
    auto descarga = FlotaController::descargarBytesUrl_(url);
    const std::optional<QByteArray> bytes = co_await std::move(descarga);
    QPixmap p;
    // A failed download and bytes that are not a readable image end the same way: the error is
    // logged and the label gets the broken mark. The order of the test matters, as the bytes are
    // dereferenced only once they are known to exist.
    if (!bytes || !p.loadFromData(*bytes)) {
        logErrorImagenFlota(url, std::make_exception_ptr(std::runtime_error("no se pudo leer la imagen")));
        l.setPixmap(marcaDocumento(QStringLiteral("broken_image")));
        l.setObjectName(QStringLiteral("miniaturaDocumentoRota"));
        co_return;
    }
    // Scaling covers the whole square and lets the longer side overflow, then the copy trims it
    // from the top left. A 400x200 image becomes 112x56 and keeps its left 56 columns.
    l.setPixmap(p.scaled(56, 56, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation).copy(0, 0, 56, 56));
}

} // namespace

bool documentoServicioEsPdf(const Json& documento) {
    if (textoClaveFlota(documento, "nombreOriginal").toLower().endsWith(QStringLiteral(".pdf"))) return true;
    const QString url = textoClaveFlota(documento, "accessUrl").toLower();
    return url.section(QLatin1Char('?'), 0, 0).endsWith(QStringLiteral(".pdf"));
}

// The caption wins over the file name, and the generic word is used when the name is absent or
// null in the JSON.
QString tituloDocumentoServicio(const Json& documento) {
    const QString caption = textoClaveFlota(documento, "caption").trimmed();
    if (!caption.isEmpty()) return caption;
    if (const Json* n = json::campo(documento, "nombreOriginal"); n && !n->is_null())
        return textoClaveFlota(documento, "nombreOriginal");
    return QStringLiteral("Documento");
}

// The file name is added only when there is a caption, because otherwise the title already shows
// it. With caption "Factura Monroe", file "f1.pdf" and an unknown type, the result is "Otro ·
// f1.pdf".
QString subtituloDocumentoServicio(const Json& documento) {
    QStringList partes{textoTipoDocumentoServicio(textoClaveFlota(documento, "tipoDocumento"))};
    if (!textoClaveFlota(documento, "caption").trimmed().isEmpty()) {
        const QString nombre = textoClaveFlota(documento, "nombreOriginal");
        if (!nombre.trimmed().isEmpty()) partes << nombre;
    }
    return partes.join(QStringLiteral(" · "));
}

// Falls back from the label to the service type and then to a fixed word, so titles built from it
// are not left blank.
QString etiquetaServicioDocumentos(const Json& servicio) {
    const QString etiqueta = textoClaveFlota(servicio, "etiqueta").trimmed();
    if (!etiqueta.isEmpty()) return etiqueta;
    const QString tipo = textoClaveFlota(servicio, "tipo").trimmed();
    return tipo.isEmpty() ? QStringLiteral("Servicio") : tipo;
}

// An id of 42 gives "servicio_42". When the id is absent, null or blank, the service label takes
// its place, so documents without an id in one service share the same base name.
QString nombreBaseDocumentoServicio(const Json& documento, const QString& etiqueta) {
    const Json* id = json::campo(documento, "idDocumento");
    const QString t = id && !id->is_null() ? json::textoDe(*id).trimmed() : QString();
    return QStringLiteral("servicio_") + (t.isEmpty() ? etiqueta : t);
}

// Each way of failing ends in its own notice: no URL, a URL that is not acceptable, or a system
// that could not open it.
void abrirUrlDocumentoServicio(const QString& url) {
    const QString t = url.trimmed();
    if (t.isEmpty()) {
        AppSnackbar::banner(tituloAvisoFlota(), QStringLiteral("Documento sin URL"));
        return;
    }
    // Al sistema solo van direcciones web: un file: o un esquema raro abriría otra cosa.
    const QUrl u(t, QUrl::StrictMode);
    const QString esquema = u.scheme().toLower();
    if (!u.isValid() || u.host().isEmpty() || (esquema != QLatin1String("http") && esquema != QLatin1String("https"))) {
        AppSnackbar::banner(tituloAvisoFlota(), QStringLiteral("URL inválida"));
        return;
    }
    if (!PlataformaArchivos::actual().abrirUrl(u))
        AppSnackbar::banner(tituloAvisoFlota(), QStringLiteral("No se pudo abrir el documento"));
}

// The parameters are taken by value because the coroutine is launched from click handlers and must
// keep its data after they return.
QCoro::Task<> abrirDocumentoServicio(Json documento, QString etiqueta) {
    const QString url = textoClaveFlota(documento, "accessUrl").trimmed();
    // An empty URL deliberately skips the viewer and falls through to the system opener, which
    // shows the missing URL notice.
    if (!url.isEmpty() && !documentoServicioEsPdf(documento)) {
        const QString caption = textoClaveFlota(documento, "caption").trimmed();
        auto tarea = VisorImagenAcciones::mostrar(nombreBaseDocumentoServicio(documento, etiqueta),
                                                  caption.isEmpty() ? etiqueta : caption, url);
        co_await std::move(tarea);
        co_return;
    }
    abrirUrlDocumentoServicio(url);
}

// Returns a label without a parent, for the caller to place in a layout. The object name tells
// which state it is in: PDF, no URL, or an image that is loading or loaded; a failed load renames
// it later.
QWidget* miniaturaDocumentoServicio(const Json& documento) {
    auto* l = new QLabel;
    l->setFixedSize(56, 56);
    l->setAlignment(Qt::AlignCenter);
    l->setStyleSheet(QStringLiteral("QLabel { background: #e6e6e6; color: #444444; border-radius: 8px; }"));
    const QString url = textoClaveFlota(documento, "accessUrl").trimmed();
    // The PDF test comes before the empty URL test, so a document named ".pdf" shows the PDF mark
    // even without an address.
    if (documentoServicioEsPdf(documento)) {
        l->setObjectName(QStringLiteral("miniaturaDocumentoPdf"));
        l->setText(QStringLiteral("PDF"));
    } else if (url.isEmpty()) {
        l->setObjectName(QStringLiteral("miniaturaDocumentoSinUrl"));
        l->setPixmap(marcaDocumento(QStringLiteral("image")));
    } else {
        l->setObjectName(QStringLiteral("miniaturaDocumento"));
        l->setText(QStringLiteral("…"));
        // The label is returned at once with an ellipsis, and the image replaces it when the
        // download ends.
        lanzar(cargarMiniaturaDocumento(*l, url), kOrigenDocumentos);
    }
    return l;
}

QCoro::Task<std::optional<QList<FlotaDocumentoPendiente>>>
identificarDocumentosPendientes(QWidget* contexto, QList<FlotaDocumentoPendiente> documentos) {
    // An empty list comes back as an empty list, not as a cancellation, and no page is opened.
    if (documentos.isEmpty()) co_return documentos;
    // The buttons, the field handlers and this coroutine share one list: edits are written
    // straight into it, Continue checks it, and the final return reads it.
    auto lista = std::make_shared<QList<FlotaDocumentoPendiente>>(std::move(documentos));
    auto acciones = [lista](PaginaModal& p) -> QList<QWidget*> {
        QPointer<PaginaModal> pp(&p);
        auto* cancelar = botonDocumentos(QStringLiteral("Cancelar"), QStringLiteral("cancelarIdentificar"), "texto");
        QObject::connect(cancelar, &QPushButton::clicked, cancelar, [pp] {
            if (pp) pp->cerrarCon(false);
        });
        auto* continuar = botonDocumentos(QStringLiteral("Continuar"), QStringLiteral("continuarIdentificar"), "lleno");
        QObject::connect(continuar, &QPushButton::clicked, continuar, [pp, lista] {
            if (!pp) return;
            // A caption made of spaces counts as missing. The first incomplete document stops the
            // check, shows a single notice and leaves the page open with what was typed.
            for (const FlotaDocumentoPendiente& d : *lista) {
                if (d.caption.trimmed().isEmpty()) {
                    AppSnackbar::banner(tituloAvisoFlota(),
                                        QStringLiteral("Completa la identificación de cada documento"));
                    return;
                }
            }
            pp->cerrarCon(true);
        });
        return {cancelar, continuar};
    };
    // Builds one card per pending file. Handlers hold the shared list and an index, not a
    // reference to the element, and check the index before using it.
    auto contenido = [lista](PaginaModal&) -> QWidget* {
        auto* w = new QWidget;
        w->setObjectName(QStringLiteral("identificarDocumentos"));
        auto* col = new QVBoxLayout(w);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(12);
        col->addWidget(textoDocumentos(QStringLiteral("Indica tipo y una descripción para reconocer cada archivo."),
                             "cuerpoMediano"));
        for (int i = 0; i < lista->size(); ++i) {
            const FlotaDocumentoPendiente& d = lista->at(i);
            auto* tarjeta = new QFrame;
            tarjeta->setObjectName(QStringLiteral("pendienteIdentificar%1").arg(i));
            tarjeta->setProperty("tarjeta", true);
            auto* c = new QVBoxLayout(tarjeta);
            c->setContentsMargins(12, 10, 12, 10);
            auto* fila = new QHBoxLayout;
            fila->addWidget(miniaturaDocumentoPendienteFlota(d));
            auto* textos = new QVBoxLayout;
            auto* nombre = textoDocumentos(d.nombre, "tituloPequeno", QStringLiteral("nombrePendiente"));
            // With wrapping off and a minimum width of 1, a long file name is clipped instead of
            // widening the page; the tooltip carries the full name.
            nombre->setWordWrap(false);
            nombre->setMinimumWidth(1);
            nombre->setToolTip(d.nombre);
            textos->addWidget(nombre);
            auto* ver = botonDocumentos(d.esPdf() ? QStringLiteral("Toca para abrir PDF") : QStringLiteral("Toca para ver"),
                              QStringLiteral("verPendiente"), "texto");
            textos->addWidget(ver);
            fila->addLayout(textos, 1);
            c->addLayout(fila);
            QPointer<QWidget> pw(w);
            // The element is read at click time, so the preview receives the type and caption as
            // they stand then.
            QObject::connect(ver, &QPushButton::clicked, ver, [pw, lista, i] {
                if (pw && i < lista->size()) lanzar(verDocumentoPendienteFlota(*pw, lista->at(i)), kOrigenDocumentos);
            });
            auto* tipo = new QComboBox;
            tipo->setObjectName(QStringLiteral("tipoPendiente"));
            for (const auto& [codigo, t] : tiposDocumentoBitacora())
                tipo->addItem(t, codigo);
            // An unknown type makes findData return -1, which is raised to 0 to select the first
            // entry. Connect the signal after this step: adding the first item moves the index
            // from -1 to 0, and a handler already connected would overwrite the stored type before
            // it is read here.
            tipo->setCurrentIndex(std::max(0, tipo->findData(d.tipoDocumento)));
            QObject::connect(tipo, &QComboBox::currentIndexChanged, tipo, [lista, i, tipo] {
                if (i < lista->size()) (*lista)[i].tipoDocumento = tipo->currentData().toString();
            });
            c->addWidget(textoDocumentos(QStringLiteral("Tipo"), "etiquetaMediana"));
            c->addWidget(tipo);
            AppTextfieldRedondeado::Opciones op;
            op.nombre = QStringLiteral("descripcionPendiente");
            op.etiqueta = QStringLiteral("Identificación / descripción *");
            op.pista = QStringLiteral("Ej. Factura Monroe, nota taller…");
            op.mayusculas = AppTextfieldRedondeado::Mayusculas::oraciones;
            // Copies the typed text into the shared list, which is where Continue looks for it.
            op.alCambiar = [lista, i](const QString& t) {
                if (i < lista->size()) (*lista)[i].caption = t;
            };
            auto* campo = new AppTextfieldRedondeado(op);
            campo->setTexto(d.caption);
            c->addWidget(campo);
            col->addWidget(tarjeta);
        }
        col->addStretch(1);
        return w;
    };
    auto pagina = AppModalPantallaCompleta::mostrarConAcciones<bool>(std::move(acciones), std::move(contenido),
                                                                     QStringLiteral("Identificar documentos"), contexto);
    const std::optional<bool> r = co_await std::move(pagina);
    // Cancel closes with false and a dismissed page may give no value; both are reported as an
    // empty result, so edits made in the shared list are dropped.
    if (!r.value_or(false)) co_return std::nullopt;
    co_return *lista;
}

namespace {

// Ligada a la página: cerrada mientras se oculta, ya no la toca.
QCoro::Task<> quitarDocumentoDeServicio(PaginaModal& pagina, FlotaController& c, qint64 idDocumento,
                                        qint64 idServicio, qint64 idUnidad) {
    // An id below 1 means the document has none, so nothing is hidden and the page stays open.
    if (idDocumento < 1) co_return;
    auto tarea = c.ocultarDocumentoServicio(idDocumento, idServicio, idUnidad);
    co_await std::move(tarea);
    // The rows are a snapshot of the JSON received when the page was built, so the page is closed
    // once the call ends instead of continuing to show the old list.
    pagina.cerrarCon(false);
}

// Los pasos en la página: el tipo, el origen, los archivos y su identificación. Al final la
// cierra, antes de subir, para que los mismos archivos no se manden dos veces. Ligada a la página.
QCoro::Task<std::optional<QList<FlotaDocumentoPendiente>>>
elegirDocumentosDePagina(PaginaModal& pagina, std::shared_ptr<SelectorImagenes> picker) {
    // Backing out of this or a later step returns an empty result before the page is closed, so
    // the user is back on the document list.
    auto pideTipo = elegirOpcionDocumentos(&pagina, QStringLiteral("tipoDocumentoNuevo"), QStringLiteral("Tipo de documento"),
                                 tiposDocumentoBitacora());
    const std::optional<QString> tipo = co_await std::move(pideTipo);
    if (!tipo) co_return std::nullopt;
    auto pideOrigen = elegirOpcionDocumentos(&pagina, QStringLiteral("origenDocumentoNuevo"), QStringLiteral("¿Qué vas a subir?"),
                                   {{QStringLiteral("foto"), QStringLiteral("Tomar foto")},
                                    {QStringLiteral("archivo"), QStringLiteral("Galería o PDF\nVarios archivos a la vez")}},
                                   {QStringLiteral("photo_camera"), QStringLiteral("folder")});
    const std::optional<QString> origen = co_await std::move(pideOrigen);
    if (!origen) co_return std::nullopt;
    QList<FlotaDocumentoPendiente> docs;
    // The camera yields at most one document, while the file picker may yield several; both end in
    // the same list so the identification step need not tell them apart. The type chosen earlier
    // is applied to whatever is picked.
    if (*origen == QLatin1String("foto")) {
        auto foto = tomarFotoDocumentoFlota(&pagina, *tipo, picker.get());
        if (auto d = co_await std::move(foto)) docs.append(std::move(*d));
    } else {
        auto archivos = elegirArchivosDocumentoFlota(*tipo);
        docs = co_await std::move(archivos);
    }
    // Covers a cancelled camera as well as a picker that returned no files.
    if (docs.isEmpty()) co_return std::nullopt;
    auto identificar = identificarDocumentosPendientes(&pagina, std::move(docs));
    std::optional<QList<FlotaDocumentoPendiente>> listos = co_await std::move(identificar);
    if (!listos || listos->isEmpty()) co_return std::nullopt;
    pagina.cerrarCon(false);
    co_return listos;
}

// Ligada al controlador: lo elegido en la página se sube mientras él siga abierto.
QCoro::Task<> agregarDocumentosDePagina(FlotaController& c, PaginaModal& pagina, qint64 idServicio, qint64 idUnidad) {
    // Choosing and uploading are separate coroutines because the first closes the page it is bound
    // to. Merging them and binding the result to the page would put the upload at risk. The shared
    // pointer passed here keeps the picker alive throughout the choice.
    auto eleccion = elegirDocumentosDePagina(pagina, c.picker);
    const std::optional<QList<FlotaDocumentoPendiente>> listos = co_await std::move(eleccion);
    if (!listos) co_return;
    auto tarea = c.agregarDocumentosAServicio(*listos, idServicio, idUnidad);
    co_await std::move(tarea);
}

} // namespace

// Opens the page and finishes when it closes; the page's bool result is not used.
QCoro::Task<> verDocumentosServicio(FlotaController& c, qint64 idUnidad, Json servicio, QWidget* contexto) {
    const qint64 idServicio = idClaveDocumentos(servicio, "idServicio");
    if (idServicio < 1) co_return;
    const QString etiqueta = etiquetaServicioDocumentos(servicio);
    // The page content is built through a callback and its buttons are clicked later, so the
    // controller travels as a QPointer that turns null if it is destroyed meanwhile.
    QPointer<FlotaController> pc(&c);
    auto acciones = [](PaginaModal& p) -> QList<QWidget*> {
        QPointer<PaginaModal> pp(&p);
        auto* cerrar = botonDocumentos(QStringLiteral("Cerrar"), QStringLiteral("cerrarDocumentos"), "texto");
        QObject::connect(cerrar, &QPushButton::clicked, cerrar, [pp] {
            if (pp) pp->cerrarCon(false);
        });
        return {cerrar};
    };
    auto contenido = [pc, servicio, idUnidad](PaginaModal& p) -> QWidget* {
        return cuerpoDocumentosServicio(pc, idUnidad, servicio, p);
    };
    auto pagina = AppModalPantallaCompleta::mostrarConAcciones<bool>(
        std::move(acciones), std::move(contenido), QStringLiteral("Documentos · ") + etiqueta, contexto);
    co_await std::move(pagina);
}

// The service is read only while the widget is being built. Handlers take copies of what they
// need, because they run long after the reference has gone.
QWidget* cuerpoDocumentosServicio(QPointer<FlotaController> pc, qint64 idUnidad, const Json& servicio,
                                  PaginaModal& p) {
    const qint64 idServicio = idClaveDocumentos(servicio, "idServicio");
    const QString etiqueta = etiquetaServicioDocumentos(servicio);
    const QList<Json> documentos = mapasClaveFlota(servicio, "documentos");
    {
        QPointer<PaginaModal> pp(&p);
        auto* w = new QWidget;
        w->setObjectName(QStringLiteral("documentosServicio"));
        auto* col = new QVBoxLayout(w);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(8);
        if (documentos.isEmpty())
            col->addWidget(textoDocumentos(QStringLiteral("Sin documentos todavía."), "cuerpoMediano",
                                 QStringLiteral("sinDocumentos")));
        for (int i = 0; i < documentos.size(); ++i) {
            const Json doc = documentos.at(i);
            // A tap on the row opens through the viewer for images, unlike the "Abrir" button
            // below, which sends the URL to the system whatever the document type.
            auto* fila = new TarjetaTocableFlota(
                [doc, etiqueta] { lanzar(abrirDocumentoServicio(doc, etiqueta), kOrigenDocumentos); });
            fila->setObjectName(QStringLiteral("documento%1").arg(i));
            fila->setProperty("tarjeta", true);
            auto* f = new QHBoxLayout(fila);
            f->setContentsMargins(12, 8, 12, 8);
            QWidget* miniatura = miniaturaDocumentoServicio(doc);
            // The thumbnail and both texts let mouse events through, so a tap on them reaches the
            // row; otherwise those child widgets could take it. The two buttons keep their own
            // clicks.
            miniatura->setAttribute(Qt::WA_TransparentForMouseEvents);
            f->addWidget(miniatura);
            auto* textos = new QVBoxLayout;
            auto* titulo = textoDocumentos(conCortesDocumento(tituloDocumentoServicio(doc)), "tituloPequeno", QStringLiteral("tituloDocumento"));
            titulo->setAttribute(Qt::WA_TransparentForMouseEvents);
            auto* sub = textoDocumentos(conCortesDocumento(subtituloDocumentoServicio(doc)), "cuerpoPequeno", QStringLiteral("subtituloDocumento"));
            sub->setAttribute(Qt::WA_TransparentForMouseEvents);
            textos->addWidget(titulo);
            textos->addWidget(sub);
            f->addLayout(textos, 1);
            auto* abrir = botonDocumentos(QStringLiteral("Abrir"), QStringLiteral("abrirDocumento"), "texto");
            auto* quitar = botonDocumentos(QStringLiteral("Quitar"), QStringLiteral("quitarDocumento"), "texto");
            f->addWidget(abrir);
            f->addWidget(quitar);
            QObject::connect(abrir, &QPushButton::clicked, abrir,
                             [doc] { abrirUrlDocumentoServicio(textoClaveFlota(doc, "accessUrl")); });
            // Becomes 0 when the document has no id, and the removal coroutine then returns
            // without doing anything.
            const qint64 idDocumento = idClaveDocumentos(doc, "idDocumento");
            QObject::connect(quitar, &QPushButton::clicked, quitar, [pc, pp, idDocumento, idServicio, idUnidad] {
                // Both pointers are checked before being dereferenced into the references the
                // coroutine takes, as either object may have been destroyed by the time of the
                // click.
                if (!pc || !pp) return;
                lanzar(quitarDocumentoDeServicio(*pp, *pc, idDocumento, idServicio, idUnidad), kOrigenDocumentos);
            });
            col->addWidget(fila);
        }
        auto* agregar = botonDocumentos(QStringLiteral("Agregar foto o PDF"), QStringLiteral("agregarDocumento"), "contorno");
        // The same check applies here: the page hosts the choosing dialogs and the controller
        // performs the upload, so both must exist when the chain starts.
        QObject::connect(agregar, &QPushButton::clicked, agregar, [pc, pp, idServicio, idUnidad] {
            if (!pc || !pp) return;
            lanzar(agregarDocumentosDePagina(*pc, *pp, idServicio, idUnidad), kOrigenDocumentos);
        });
        col->addWidget(agregar, 0, Qt::AlignLeft);
        // The stretch takes up the spare height, keeping the rows and the button together at the
        // top when there are few documents.
        col->addStretch(1);
        return w;
    }
}

} // namespace nuvra
