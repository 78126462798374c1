/*
 * Edits one maintenance entry of a fleet unit and gathers the photos and PDFs that go with it.
 * ValoresBitacora holds the whole state: desde fills it from the stored JSON, the form's widgets
 * write each change straight into the shared copy, and servicioBitacoraDe turns it into the record
 * to send. abrirFormularioBitacora opens the page and hands the values back only once
 * faltaParaGuardarBitacora finds nothing missing. Pickers, dialogs and image decoding are
 * coroutines; the form changes its state after they finish and then repaints the dates or rebuilds
 * the document cards.
 */
#include "modulos/flota/formulario_bitacora_flota.h"

#include "core/formato/formato_moneda.h"
#include "core/platform/plataforma_archivos.h"
#include "core/platform/selector_imagen_galeria.h"
#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/app_modal_pantalla_completa.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/app_textfield_redondeado.h"
#include "core/ui/dialogo_calendario.h"
#include "core/ui/dialogo_tarjeta.h"
#include "core/ui/imagen_segundo_plano.h"
#include "core/ui/vigia_tema.h"
#include "marco/lanzar.h"
#include "modulos/flota/flota_comun.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

namespace nuvra {

namespace {

const QString kOrigenBitacora = QStringLiteral("FormularioBitacora");

// Plain text format keeps markup in a message literal, so "<b>" is shown as typed. The label is
// created without a parent and belongs to whichever layout's widget takes it in.
QLabel* textoBitacora(const QString& texto, const char* estilo, const QString& nombre = {}) {
    auto* l = new QLabel(texto);
    l->setWordWrap(true);
    l->setTextFormat(Qt::PlainText);
    l->setProperty("estiloTexto", QString::fromLatin1(estilo));
    if (!nombre.isEmpty()) l->setObjectName(nombre);
    return l;
}

QPushButton* botonBitacora(const QString& texto, const QString& nombre, const char* tipo) {
    auto* b = new QPushButton(texto);
    b->setObjectName(nombre);
    b->setProperty("tipo", QString::fromLatin1(tipo));
    return b;
}

// The code travels as item data and the text is only for show. findData gives -1 for a code that
// is not in the list, and max turns that into 0, the first option. The index is set here, before
// callers connect currentIndexChanged, so filling the box does not write to the values.
QComboBox* desplegableBitacora(const QString& nombre, const QList<std::pair<QString, QString>>& opciones,
                               const QString& inicial) {
    auto* cb = new QComboBox;
    cb->setObjectName(nombre);
    for (const auto& [codigo, texto] : opciones)
        cb->addItem(texto, codigo);
    cb->setCurrentIndex(std::max(0, cb->findData(inicial)));
    return cb;
}

// Adding the control to the layout makes the new widget its parent, so showing, hiding or deleting
// the returned widget takes the label and the control along.
QWidget* conEtiquetaBitacora(const QString& etiqueta, QWidget* control) {
    auto* w = new QWidget;
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    col->addWidget(textoBitacora(etiqueta, "etiquetaMediana"));
    col->addWidget(control);
    return w;
}

// The text handed over is only the starting value; from then on alCambiar is what carries edits
// out, so the caller must bind it to the same value that it passes as text.
AppTextfieldRedondeado* campoBitacora(const QString& nombre, const QString& etiqueta, const QString& texto,
                                      std::function<void(const QString&)> alCambiar, const QString& pista = {},
                                      bool numerico = false) {
    AppTextfieldRedondeado::Opciones op;
    op.nombre = nombre;
    op.etiqueta = etiqueta;
    op.pista = pista;
    if (numerico) op.teclado = Qt::ImhFormattedNumbersOnly;
    op.alCambiar = std::move(alCambiar);
    auto* f = new AppTextfieldRedondeado(op);
    f->setTexto(texto);
    return f;
}

// Needs minimo not later than maximo, which elegirFecha_ ensures before calling. With a range of
// 2025-06-01 to 2040-01-01, 2024-12-31 gives 2025-06-01 and 2041-03-05 gives 2040-01-01.
QDate dentroDeRangoBitacora(QDate d, QDate minimo, QDate maximo) {
    if (d < minimo) return minimo;
    if (d > maximo) return maximo;
    return d;
}

// Shared by the banner text and by the mark on the field itself, so both say the same.
const QString kNumeroInvalidoBitacora = QStringLiteral("Escribe un número válido");


// Un renglón que corta su texto con "…" al ancho que tenga; el nombre entero queda en la
// ayuda emergente.
class RenglonElidido : public QLabel {
public:
    // The Ignored horizontal policy keeps a long name from widening its card: the layout decides
    // the width and the text adapts to it, never below 40 px.
    explicit RenglonElidido(QString texto)
        : completo_(std::move(texto)) {
        setTextFormat(Qt::PlainText);
        setToolTip(completo_);
        setMinimumWidth(40);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setText(completo_);
    }

protected:
    // Cuts from the full name and not from the text on screen, so widening the row brings the
    // hidden letters back. Setting the text only when it differs avoids a new layout pass for each
    // resize that changes nothing.
    void resizeEvent(QResizeEvent* e) override {
        QLabel::resizeEvent(e);
        const QString visible = fontMetrics().elidedText(completo_, Qt::ElideRight, contentsRect().width());
        if (visible != text()) setText(visible);
    }

private:
    // The uncut name; text() may hold the shortened one, so it is no source for the name.
    QString completo_;
};

// El cuadro redondeado de 48 px: la foto recortada o, sin ella, la marca sobre gris claro.
class MiniaturaPendiente : public QWidget {
public:
    // The fixed size matches the 48x48 that decodificarMiniatura asks of the decoder.
    explicit MiniaturaPendiente(bool pdf)
        : pdf_(pdf) {
        setFixedSize(48, 48);
        setObjectName(QStringLiteral("miniaturaPendiente"));
        setProperty("pdf", pdf);
    }
    void ponerImagen(QImage i) {
        imagen_ = std::move(i);
        update();
    }

protected:
    // The clip has to be set before drawing, since it is what rounds the corners of both the photo
    // and the grey background. drawImage fills the square with the whole image it is given,
    // without keeping its proportions.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath ruta;
        ruta.addRoundedRect(rect(), 6, 6);
        p.setClipPath(ruta);
        // An image is null while decoding is still under way and also when it failed; in both
        // cases the mark below is painted instead.
        if (!imagen_.isNull()) {
            p.drawImage(rect(), imagen_);
            return;
        }
        p.fillRect(rect(), QColor(0xEE, 0xEE, 0xEE));
        p.setPen(QColor(0x61, 0x61, 0x61));
        QFont f = font();
        f.setBold(true);
        f.setPixelSize(pdf_ ? 13 : 20);
        p.setFont(f);
        p.drawText(rect(), Qt::AlignCenter, pdf_ ? QStringLiteral("PDF") : QStringLiteral("▣"));
    }

private:
    bool pdf_;
    QImage imagen_;
};

// Ligada a la miniatura: borrada mientras se decodifica, ya no se pinta.
QCoro::Task<> decodificarMiniatura(MiniaturaPendiente& m, QByteArray bytes, QString nombre) {
    // The bytes and the name are taken by value so that the coroutine keeps its own copies while
    // it waits. AVIF is told by the extension in any letter case: "Foto.AVIF" counts.
    auto tarea = decodificarImagenEnSegundoPlano(bytes, QString(), nombre.toLower().endsWith(QStringLiteral(".avif")),
                                                 QSize(48, 48));
    const ImagenDecodificada r = co_await std::move(tarea);
    // A failed decode arrives as a null image, which leaves the mark in place.
    m.ponerImagen(r.imagen);
}

} // namespace

// Built once and returned by reference, in the order the dropdown shows. Codes must stay in upper
// case, because desde converts the stored type to upper case before comparing. "OTRO" is also
// compared by its literal in the form and in the check before saving, so renaming it here alone
// would break the title rule.
const QList<std::pair<QString, QString>>& tiposServicioBitacora() {
    static const QList<std::pair<QString, QString>> t{
        {QStringLiteral("ACEITE"), QStringLiteral("Cambio de aceite")},
        {QStringLiteral("AFINACION"), QStringLiteral("Afinación")},
        {QStringLiteral("AMORTIGUADORES"), QStringLiteral("Cambio de amortiguadores")},
        {QStringLiteral("FRENOS"), QStringLiteral("Frenos")},
        {QStringLiteral("LLANTAS"), QStringLiteral("Llantas")},
        {QStringLiteral("BATERIA"), QStringLiteral("Batería")},
        {QStringLiteral("SUSPENSION"), QStringLiteral("Suspensión")},
        {QStringLiteral("TRANSMISION"), QStringLiteral("Transmisión")},
        {QStringLiteral("CLUTCH"), QStringLiteral("Clutch")},
        {QStringLiteral("ELECTRICO"), QStringLiteral("Eléctrico")},
        {QStringLiteral("CARROCERIA"), QStringLiteral("Carrocería")},
        {QStringLiteral("FILTROS"), QStringLiteral("Filtros")},
        {QStringLiteral("OTRO"), QStringLiteral("Otro")},
    };
    return t;
}

// The same list feeds the type for new documents and the dropdown on each card. The first entry is
// the one shown when a document carries a code that is not here.
const QList<std::pair<QString, QString>>& tiposDocumentoBitacora() {
    static const QList<std::pair<QString, QString>> t{
        {QStringLiteral("COMPROBANTE_MATERIAL"), QStringLiteral("Comprobante de material")},
        {QStringLiteral("NOTA_SERVICIO"), QStringLiteral("Nota de servicio")},
        {QStringLiteral("OTRO"), QStringLiteral("Otro")},
    };
    return t;
}

// Accepts a null pointer, so the result of json::campo can be passed directly. Only the first ten
// characters count: "2024-03-15T18:30:00" gives 15 March 2024. "2024-3-5" is too short and
// "2024-02-30" does not exist, so both give nullopt.
std::optional<QDate> parseYmdBitacora(const Json* valor) {
    if (!valor || valor->is_null()) return std::nullopt;
    const QString t = json::textoDe(*valor).trimmed();
    if (t.size() < 10) return std::nullopt;
    const QDate d = QDate::fromString(t.left(10), Qt::ISODate);
    if (!d.isValid()) return std::nullopt;
    return d;
}

// Pads with zeros, so 5 March 2024 becomes "2024-03-05", the ten-character form that
// parseYmdBitacora reads back. An invalid QDate has year, month and day 0 and would come out as
// "0000-00-00", so callers pass only valid dates.
QString ymdBitacora(QDate f) {
    return QStringLiteral("%1-%2-%3")
        .arg(f.year(), 4, 10, QLatin1Char('0'))
        .arg(f.month(), 2, 10, QLatin1Char('0'))
        .arg(f.day(), 2, 10, QLatin1Char('0'));
}

ValoresBitacora ValoresBitacora::desde(const std::optional<Json>& servicio, const std::optional<Json>& unidad,
                                       QDate hoy) {
    // Without servicio this is a new entry: both dates are today and the odometer starts from the
    // unit's reading, if there is a unit. With servicio the unit is not consulted at all.
    ValoresBitacora v;
    v.abierto = hoy;
    v.fecha = hoy;
    if (!servicio) {
        if (unidad) v.odometro = textoClaveFlota(*unidad, "odometroKm");
        return v;
    }
    const Json& s = *servicio;
    v.edicion = true;
    // 0 stands for an id that idDe could not read.
    if (const Json* id = json::campo(s, "idServicio")) v.idServicio = FlotaController::idDe(*id).value_or(0);
    // Only a code from the list is accepted: " aceite " becomes "ACEITE" and matches, while an
    // unknown one leaves v.tipo at its default.
    const QString tipo = textoClaveFlota(s, "tipo").trimmed().toUpper();
    for (const auto& [codigo, texto] : tiposServicioBitacora())
        if (codigo == tipo) v.tipo = codigo;
    v.titulo = textoClaveFlota(s, "titulo");
    v.mecanico = textoClaveFlota(s, "mecanico");
    v.marcaPieza = textoClaveFlota(s, "marcaPieza");
    v.proveedor = textoClaveFlota(s, "proveedor");
    v.numeroSerie = textoClaveFlota(s, "numeroSerie");
    v.notas = textoClaveFlota(s, "notas");
    v.odometro = textoClaveFlota(s, "odometroKm");
    v.costo = textoClaveFlota(s, "costo");
    // A missing or unreadable date falls back to today, so the form has a date to show and to
    // measure the warranties from.
    v.fecha = parseYmdBitacora(json::campo(s, "fecha")).value_or(hoy);
    // Las entradas viejas traen la garantía de la pieza como garantiaHasta.
    const Json* pieza = json::campo(s, "garantiaPiezaHasta");
    // The old key is read only when json::campo finds no garantiaPiezaHasta. If the new key is
    // found but holds no valid date, the warranty stays empty and the old key is not tried.
    v.garantiaPieza = parseYmdBitacora(pieza ? pieza : json::campo(s, "garantiaHasta"));
    v.garantiaServicio = parseYmdBitacora(json::campo(s, "garantiaServicioHasta"));
    // Stored documents are only counted, for the help text. v.documentos is left for the ones
    // added in this form, so servicioBitacoraDe does not send the stored ones again.
    v.documentosExistentes = static_cast<int>(mapasClaveFlota(s, "documentos").size());
    return v;
}

// Returns the first problem as the text to show, or nullopt when the entry can be saved. The
// checks follow the form from top to bottom: title, numbers, documents. A title of blanks counts
// as missing, but only for type "OTRO".
std::optional<QString> faltaParaGuardarBitacora(const ValoresBitacora& v) {
    if (v.tipo == QStringLiteral("OTRO") && v.titulo.trimmed().isEmpty())
        return QStringLiteral("Indica el título del servicio");
    if (!montoCapturadoVacioOLegible(v.odometro) || !montoCapturadoVacioOLegible(v.costo)) return kNumeroInvalidoBitacora;
    // New documents start with an empty caption, so each one blocks saving until it is described.
    for (const FlotaDocumentoPendiente& d : v.documentos)
        if (d.caption.trimmed().isEmpty()) return QStringLiteral("Escribe identificación/descripción en cada documento");
    return std::nullopt;
}

// Does not validate, so faltaParaGuardarBitacora has to pass first: a number that can't be read
// would be lost here without notice.
ServicioBitacora servicioBitacoraDe(const ValoresBitacora& v) {
    ServicioBitacora s;
    s.tipo = v.tipo;
    const QString titulo = v.titulo.trimmed();
    // A blank title is left unset instead of being sent as an empty text.
    if (!titulo.isEmpty()) s.titulo = titulo;
    s.fecha = ymdBitacora(v.fecha);
    // An odometer that yields no number is sent as 0, whereas the cost on the next line stays
    // absent, so "no cost" and a cost of 0 remain different.
    s.odometroKm = parsearMontoCapturado(v.odometro).value_or(0);
    s.costo = parsearMontoCapturado(v.costo);
    s.mecanico = v.mecanico.trimmed();
    s.marcaPieza = v.marcaPieza.trimmed();
    s.proveedor = v.proveedor.trimmed();
    s.numeroSerie = v.numeroSerie.trimmed();
    s.notas = v.notas.trimmed();
    // A warranty without a date leaves its field unset, which is how one removed with "Quitar"
    // comes out.
    if (v.garantiaPieza) s.garantiaPiezaHasta = ymdBitacora(*v.garantiaPieza);
    if (v.garantiaServicio) s.garantiaServicioHasta = ymdBitacora(*v.garantiaServicio);
    s.documentos = v.documentos;
    return s;
}

// Turns files already read into pending documents, all with the same type and an empty caption.
// One bad file does not stop the others: of three files with one over the limit, two come back and
// one banner is shown.
QList<FlotaDocumentoPendiente> documentosDeArchivosBitacora(const QList<ArchivoLeidoBitacora>& archivos,
                                                            const QString& tipoDocumento) {
    QList<FlotaDocumentoPendiente> r;
    for (const ArchivoLeidoBitacora& a : archivos) {
        // This check must come before the one for empty bytes. elegirArchivosDocumentoFlota leaves
        // an oversized file unread, so it arrives with no bytes and would otherwise be dropped
        // without its banner. A file of exactly the limit passes.
        if (a.tamano > kMaximoBytesDocumentoFlota) {
            AppSnackbar::banner(tituloAvisoFlota(), a.nombre + QStringLiteral(": máximo 10 MB"));
            continue;
        }
        // Covers both an empty file and one that could not be opened.
        if (a.bytes.isEmpty()) continue;
        r.append({a.nombre.isEmpty() ? QStringLiteral("documento.bin") : a.nombre, a.bytes, tipoDocumento, {}});
    }
    return r;
}

// The type is taken by value, so a change of the dropdown while the picker is open does not affect
// the files being chosen. No paths give an empty list.
QCoro::Task<QList<FlotaDocumentoPendiente>> elegirArchivosDocumentoFlota(QString tipoDocumento) {
    const QStringList extensiones{"jpg", "jpeg", "png", "webp", "avif", "gif", "bmp", "tif", "tiff", "apng", "pdf"};
    auto tarea = PlataformaArchivos::actual().elegirArchivos(extensiones, true);
    const QStringList rutas = co_await std::move(tarea);
    QList<ArchivoLeidoBitacora> leidos;
    for (const QString& ruta : rutas) {
        const QFileInfo info(ruta);
        // The size comes from the file's metadata, before opening it, and is kept even if the
        // content is not read, because the banner depends on it.
        ArchivoLeidoBitacora a{info.fileName(), {}, info.size()};
        // Uno que pasa del límite no se lee entero a memoria.
        if (a.tamano <= kMaximoBytesDocumentoFlota) {
            QFile f(ruta);
            // If opening fails the bytes stay empty, and documentosDeArchivosBitacora skips the
            // file.
            if (f.open(QIODevice::ReadOnly)) a.bytes = f.readAll();
        }
        leidos.append(std::move(a));
    }
    co_return documentosDeArchivosBitacora(leidos, tipoDocumento);
}

QCoro::Task<std::optional<FlotaDocumentoPendiente>> tomarFotoDocumentoFlota(QWidget* contexto,
                                                                            QString tipoDocumento,
                                                                            SelectorImagenes* picker) {
    // The dialog hangs from the top-level window and not from the widget that asked; with no
    // widget there is nowhere to show it and the result is nullopt.
    QWidget* ventana = contexto ? contexto->window() : nullptr;
    if (!ventana) co_return std::nullopt;
    auto* d = new DialogoTarjeta(ventana, 320);
    d->setObjectName(QStringLiteral("origenFotoDocumento"));
    for (const auto& [texto, nombre, origen] :
         {std::tuple{QStringLiteral("Cámara"), QStringLiteral("fotoDocumentoCamara"), OrigenImagen::camara},
          std::tuple{QStringLiteral("Galería"), QStringLiteral("fotoDocumentoGaleria"), OrigenImagen::galeria}}) {
        auto* b = botonBitacora(texto, nombre, "texto");
        // A copy for the slot: the button is pressed long after the loop and its tuple are gone.
        const OrigenImagen o = origen;
        QObject::connect(b, &QPushButton::clicked, d, [d, o] { d->cerrarCon(o); });
        d->columna()->addWidget(b);
    }
    const std::any r = co_await DialogoKit::abrirYEsperar(d);
    // The pointer form of any_cast gives null instead of throwing, so a dialog closed without
    // choosing a source ends here as a cancellation. The pointer looks into r, which lives until
    // the coroutine ends.
    const OrigenImagen* origen = std::any_cast<OrigenImagen>(&r);
    if (!origen) co_return std::nullopt;
    // picker is a plain pointer used across the wait, so whoever calls must keep it alive until
    // then; the form does so with its shared picker_.
    auto pedido = seleccionarImagen(*origen, 2000, 90, picker);
    const std::optional<ArchivoElegido> foto = co_await std::move(pedido);
    if (!foto) co_return std::nullopt;
    const QFileInfo info(foto->ruta);
    // Measured on disk before reading, so a photo over the limit is turned away without loading
    // its content here.
    if (info.size() > kMaximoBytesDocumentoFlota) {
        AppSnackbar::banner(tituloAvisoFlota(), QStringLiteral("La foto supera 10 MB"));
        co_return std::nullopt;
    }
    auto lectura = leerImagenElegida(foto->ruta, tituloAvisoFlota());
    const std::optional<ImagenElegida> imagen = co_await std::move(lectura);
    if (!imagen) co_return std::nullopt;
    // A blank name is replaced because the name is what the card shows and what the AVIF check
    // looks at.
    const QString nombre = imagen->nombre.trimmed().isEmpty() ? QStringLiteral("foto.jpg") : imagen->nombre;
    co_return FlotaDocumentoPendiente{nombre, imagen->bytes, tipoDocumento, {}};
}

// Works on its own copy of the document, so removing it from the form while the image decodes or
// is on screen does no harm. An empty file or a PDF ends in a banner and opens no page.
QCoro::Task<> verDocumentoPendienteFlota(QWidget& contexto, FlotaDocumentoPendiente documento) {
    if (documento.bytes.isEmpty()) {
        AppSnackbar::banner(tituloAvisoFlota(), QStringLiteral("Archivo vacío"));
        co_return;
    }
    if (documento.esPdf()) {
        AppSnackbar::banner(tituloAvisoFlota(), QStringLiteral("El PDF se podrá abrir cuando guardes el servicio"));
        co_return;
    }
    // No target size is given here, unlike for the thumbnail: this image is to be seen large.
    auto decodificar = decodificarImagenEnSegundoPlano(documento.bytes, QString(),
                                                       documento.nombre.toLower().endsWith(QStringLiteral(".avif")));
    const ImagenDecodificada img = co_await std::move(decodificar);
    auto contenido = [img](PaginaModal&) -> QWidget* {
        auto* l = new QLabel;
        l->setObjectName(QStringLiteral("imagenPendiente"));
        l->setAlignment(Qt::AlignCenter);
        // A QLabel takes its pixmap's size as its minimum hint. An explicit minimum of 1x1
        // overrides that, so a 1600 px image does not force the page to be that wide.
        l->setMinimumSize(1, 1);
        // The image is fitted into 1600x1600 keeping its proportions: 4000x3000 becomes 1600x1200.
        // Smaller ones grow in the same way, so 400x300 ends at 1600x1200 too.
        if (img.imagen.isNull())
            l->setText(QStringLiteral("No se pudo mostrar la imagen"));
        else
            l->setPixmap(QPixmap::fromImage(img.imagen.scaled(1600, 1600, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        return l;
    };
    AppModalPantallaCompleta::Opciones<bool> op;
    op.context = &contexto;
    auto pagina = AppModalPantallaCompleta::mostrar<bool>(contenido, documento.nombre, std::move(op));
    co_await std::move(pagina);
}

// Returns at once with the grey mark, and the photo replaces it when decoding ends. PDFs and
// documents without bytes start no decoding and keep the mark.
QWidget* miniaturaDocumentoPendienteFlota(const FlotaDocumentoPendiente& documento) {
    auto* m = new MiniaturaPendiente(documento.esPdf());
    if (!documento.esPdf() && !documento.bytes.isEmpty())
        lanzar(decodificarMiniatura(*m, documento.bytes, documento.nombre),
               kOrigenBitacora);
    return m;
}

// --- Formulario ---

FormularioBitacora::FormularioBitacora(std::shared_ptr<ValoresBitacora> valores,
                                       std::shared_ptr<SelectorImagenes> picker, QWidget* parent)
    : QWidget(parent)
    , v_(std::move(valores))
    , picker_(std::move(picker)) {
    setObjectName(QStringLiteral("formularioBitacora"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);
    // Field callbacks capture this copy of the shared pointer, so they keep the values alive by
    // themselves and don't need the form to reach them.
    auto v = v_;

    if (!v->falloEnvio.isEmpty()) {
        auto* fallo = textoBitacora(v->falloEnvio, "cuerpoMediano", QStringLiteral("falloEnvioBitacora"));
        // The colour is written into a style sheet as a fixed value and would not follow a theme
        // change, hence the same lambda is run now and handed to alCambiarTema.
        auto pintar = [fallo] {
            fallo->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::actual().colores.error.name()));
        };
        pintar();
        alCambiarTema(fallo, pintar);
        col->addWidget(fallo);
    }

    auto* tipo = desplegableBitacora(QStringLiteral("tipoServicioBitacora"), tiposServicioBitacora(), v->tipo);
    col->addWidget(conEtiquetaBitacora(QStringLiteral("Tipo de servicio *"), tipo));
    campoTitulo_ = campoBitacora(
        QStringLiteral("tituloBitacora"), QStringLiteral("Título / concepto *"), v->titulo,
        [v](const QString& t) { v->titulo = t; }, QStringLiteral("Ej. Cambio de amortiguadores traseros"));
    // The same condition under which faltaParaGuardarBitacora demands a title. Hiding the field
    // does not clear v->titulo, so going back to "OTRO" finds the text again.
    campoTitulo_->setVisible(v->tipo == QStringLiteral("OTRO"));
    col->addWidget(campoTitulo_);
    connect(tipo, &QComboBox::currentIndexChanged, this, [this, tipo, v] {
        v->tipo = tipo->currentData().toString();
        campoTitulo_->setVisible(v->tipo == QStringLiteral("OTRO"));
    });

    // Created without text; pintarFechas_ writes the date at the end of the constructor.
    fecha_ = botonBitacora(QString(), QStringLiteral("fechaInstalacionBitacora"), "contorno");
    auto pintarIcono = [b = fecha_] {
        b->setIcon(iconoMaterial(QStringLiteral("calendar_today"), AppTheme::actual().colores.primary, 18));
    };
    pintarIcono();
    alCambiarTema(fecha_, pintarIcono);
    col->addWidget(conEtiquetaBitacora(QStringLiteral("Fecha de instalación"), fecha_));
    connect(fecha_, &QPushButton::clicked, this, [this] { lanzar(elegirFecha_(0), kOrigenBitacora); });

    // El odómetro y el costo: con teclado numérico, y cada cambio quita la marca de número
    // inválido.
    auto campoNumerico = [this, v](const QString& nombre, const QString& etiqueta, QString ValoresBitacora::*valor,
                                   AppTextfieldRedondeado* FormularioBitacora::*campo) {
        // The two member pointers let one lambda serve both numbers: valor says which text to
        // edit, and campo where to keep the widget so that senalarNumerosInvalidos can mark it
        // later.
        this->*campo = campoBitacora(
            nombre, etiqueta, (*v).*valor,
            [this, v, valor, campo](const QString& t) {
                (*v).*valor = t;
                // The member is assigned only when campoBitacora returns, so the check covers a
                // change notified before that.
                if (this->*campo) (this->*campo)->setError({});
            },
            {}, true);
        return this->*campo;
    };
    col->addWidget(campoNumerico(QStringLiteral("odometroBitacora"), QStringLiteral("Odómetro km *"),
                                 &ValoresBitacora::odometro, &FormularioBitacora::odometro_));
    col->addWidget(campoBitacora(QStringLiteral("mecanicoBitacora"), QStringLiteral("Mecánico / taller"), v->mecanico,
                                 [v](const QString& t) { v->mecanico = t; }));
    col->addWidget(campoBitacora(QStringLiteral("marcaPiezaBitacora"), QStringLiteral("Marca de la pieza"),
                                 v->marcaPieza, [v](const QString& t) { v->marcaPieza = t; },
                                 QStringLiteral("Ej. Monroe, Bosch…")));
    col->addWidget(campoBitacora(QStringLiteral("proveedorBitacora"), QStringLiteral("Proveedor"), v->proveedor,
                                 [v](const QString& t) { v->proveedor = t; }));
    col->addWidget(campoBitacora(QStringLiteral("numeroSerieBitacora"), QStringLiteral("Nº serie / lote"),
                                 v->numeroSerie, [v](const QString& t) { v->numeroSerie = t; }));
    col->addWidget(campoNumerico(QStringLiteral("costoBitacora"), QStringLiteral("Costo"), &ValoresBitacora::costo,
                                 &FormularioBitacora::costo_));

    auto filaGarantia = [&](const QString& etiqueta, const QString& nombre, QPushButton*& boton,
                            QPushButton*& quitar, int cual) {
        // boton and quitar are references to the form's members and are filled in here;
        // pintarFechas_ uses them afterwards.
        boton = botonBitacora(QString(), nombre, "contorno");
        quitar = botonBitacora(QStringLiteral("Quitar"), nombre + QStringLiteral("Quitar"), "texto");
        auto* fila = new QWidget;
        auto* h = new QHBoxLayout(fila);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(boton, 1);
        h->addWidget(quitar);
        col->addWidget(conEtiquetaBitacora(etiqueta, fila));
        // cual is captured by value because filaGarantia's arguments no longer exist when the
        // button is pressed. 1 is the piece and 2 the service, as in elegirFecha_.
        connect(boton, &QPushButton::clicked, this, [this, cual] { lanzar(elegirFecha_(cual), kOrigenBitacora); });
        connect(quitar, &QPushButton::clicked, this, [this, cual] {
            (cual == 1 ? v_->garantiaPieza : v_->garantiaServicio).reset();
            pintarFechas_();
        });
    };
    filaGarantia(QStringLiteral("Garantía de pieza hasta"), QStringLiteral("garantiaPiezaBitacora"), garantiaPieza_,
                 quitarPieza_, 1);
    filaGarantia(QStringLiteral("Garantía de servicio hasta"), QStringLiteral("garantiaServicioBitacora"),
                 garantiaServicio_, quitarServicio_, 2);

    // Built by hand because campoBitacora has no way to set the number of lines. Equal minimum and
    // maximum keep the box at four lines.
    AppTextfieldRedondeado::Opciones notas;
    notas.nombre = QStringLiteral("notasBitacora");
    notas.etiqueta = QStringLiteral("Notas / detalle");
    notas.pista = QStringLiteral("Posición, observaciones, factura…");
    notas.lineasMinimas = 4;
    notas.lineasMaximas = 4;
    notas.alCambiar = [v](const QString& t) { v->notas = t; };
    auto* campoNotas = new AppTextfieldRedondeado(notas);
    campoNotas->setTexto(v->notas);
    col->addWidget(campoNotas);

    col->addWidget(textoBitacora(QStringLiteral("Documentos"), "tituloPequeno"));
    QString ayuda;
    if (!v->edicion)
        ayuda = QStringLiteral("Fotos o PDF: comprobante de material, nota de servicio, etc.");
    else if (v->documentosExistentes == 0)
        ayuda = QStringLiteral("Puedes agregar documentos nuevos (fotos o PDF).");
    else
        ayuda = QStringLiteral("Ya hay %1 documento(s). Aquí puedes agregar más (fotos o PDF).")
                    .arg(v->documentosExistentes);
    col->addWidget(textoBitacora(ayuda, "cuerpoPequeno", QStringLiteral("ayudaDocumentosBitacora")));
    // Applies to documents added from now on. Those already on a card keep their type, which is
    // changed on the card itself.
    auto* tipoNuevo =
        desplegableBitacora(QStringLiteral("tipoAlAgregarBitacora"), tiposDocumentoBitacora(), v->tipoNuevo);
    connect(tipoNuevo, &QComboBox::currentIndexChanged, this,
            [tipoNuevo, v] { v->tipoNuevo = tipoNuevo->currentData().toString(); });
    col->addWidget(conEtiquetaBitacora(QStringLiteral("Tipo al agregar"), tipoNuevo));
    auto* botones = new QHBoxLayout;
    auto* foto = botonBitacora(QStringLiteral("Tomar foto"), QStringLiteral("tomarFotoBitacora"), "contorno");
    auto* galeria = botonBitacora(QStringLiteral("Galería / PDF"), QStringLiteral("galeriaBitacora"), "contorno");
    connect(foto, &QPushButton::clicked, this, [this] { lanzar(agregarFoto_(), kOrigenBitacora); });
    connect(galeria, &QPushButton::clicked, this, [this] { lanzar(agregarArchivos_(), kOrigenBitacora); });
    botones->addWidget(foto);
    botones->addWidget(galeria);
    col->addLayout(botones);
    // Cards have a layout of their own, so rehacerDocumentos can empty it completely without
    // touching the rest of the form.
    documentos_ = new QVBoxLayout;
    documentos_->setSpacing(8);
    col->addLayout(documentos_);
    col->addStretch(1);
    // These two go last: they use the date buttons, the "Quitar" buttons and documentos_, all
    // created above. They also show what the values already hold when the form opens.
    pintarFechas_();
    rehacerDocumentos();
}

// Looks at both fields, so two bad numbers are marked at once even though the banner gives a
// single message. It only sets marks; each one goes away when its field is edited.
void FormularioBitacora::senalarNumerosInvalidos() {
    if (!montoCapturadoVacioOLegible(v_->odometro)) odometro_->setError(kNumeroInvalidoBitacora);
    if (!montoCapturadoVacioOLegible(v_->costo)) costo_->setError(kNumeroInvalidoBitacora);
}

// Brings the three date buttons in line with v_, so it has to be called after every change to a
// date. "Quitar" is visible only while its warranty has a date.
void FormularioBitacora::pintarFechas_() {
    fecha_->setText(ymdBitacora(v_->fecha));
    auto pintar = [](QPushButton* b, QPushButton* quitar, const std::optional<QDate>& d) {
        b->setText(d ? ymdBitacora(*d) : QStringLiteral("Sin fecha"));
        quitar->setVisible(d.has_value());
    };
    pintar(garantiaPieza_, quitarPieza_, v_->garantiaPieza);
    pintar(garantiaServicio_, quitarServicio_, v_->garantiaServicio);
}

// 0: la instalación; 1 y 2: las garantías de pieza y de servicio.
QCoro::Task<> FormularioBitacora::elegirFecha_(int cual) {
    // Limits are measured from the day the form was opened. Opened on 2025-06-10, the installation
    // may run from 2000-01-01 to 2026-01-01. With an installation date of 2025-06-01, a warranty
    // may run from that day to 2040-01-01.
    const int anio = v_->abierto.year();
    QDate minimo(2000, 1, 1);
    QDate maximo(anio + 1, 1, 1);
    QDate inicial = v_->fecha;
    if (cual != 0) {
        minimo = v_->fecha;
        maximo = QDate(anio + 15, 1, 1);
        const std::optional<QDate>& actual = cual == 1 ? v_->garantiaPieza : v_->garantiaServicio;
        // Without a saved warranty the calendar proposes 365 days for the piece and 90 for the
        // service: from 2025-06-01, that is 2026-06-01 and 2025-08-30. It is only a proposal;
        // nothing is stored until a day is chosen.
        inicial = actual.value_or(v_->fecha.addDays(cual == 1 ? 365 : 90));
    }
    // Una fecha guardada puede quedar fuera del rango: el calendario abre en la orilla más cercana.
    if (maximo < minimo) maximo = minimo;
    auto pedido = pedirDiaCalendario(this, minimo, maximo, dentroDeRangoBitacora(inicial, minimo, maximo),
                                     QStringLiteral("calendarioBitacora"));
    const std::optional<QDate> elegido = co_await std::move(pedido);
    // Closing the calendar without choosing leaves the earlier date, or its absence, as it was.
    if (!elegido) co_return;
    if (cual == 0)
        v_->fecha = *elegido;
    else
        (cual == 1 ? v_->garantiaPieza : v_->garantiaServicio) = *elegido;
    pintarFechas_();
}

QCoro::Task<> FormularioBitacora::agregarFoto_() {
    // The type is copied when the button is pressed, so the photo keeps the one selected at that
    // moment.
    auto tarea = tomarFotoDocumentoFlota(this, v_->tipoNuevo, picker_.get());
    const std::optional<FlotaDocumentoPendiente> d = co_await std::move(tarea);
    if (!d) co_return;
    v_->documentos.append(*d);
    rehacerDocumentos();
}

QCoro::Task<> FormularioBitacora::agregarArchivos_() {
    auto tarea = elegirArchivosDocumentoFlota(v_->tipoNuevo);
    const QList<FlotaDocumentoPendiente> docs = co_await std::move(tarea);
    // Empty when nothing was chosen and also when every file was discarded, so the cards are not
    // rebuilt for nothing.
    if (docs.isEmpty()) co_return;
    v_->documentos.append(docs);
    rehacerDocumentos();
}

// Cada tarjeta se liga a su posición al armarse; quitar una vuelve a armarlas todas, así
// ninguna queda apuntando al documento de otra.
void FormularioBitacora::rehacerDocumentos() {
    // takeAt hands over the layout item but not the widget it points to, which is why each is
    // deleted separately.
    while (QLayoutItem* item = documentos_->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // Puede ser la tarjeta cuyo botón se acaba de pulsar: se borra después.
            w->hide();
            // Deletion waits for the event loop; having hidden the widget first, the old card does
            // not show beside the new ones in the meantime.
            w->deleteLater();
        }
        delete item;
    }
    if (v_->documentos.isEmpty()) return;
    documentos_->addWidget(textoBitacora(QStringLiteral("Identifica cada archivo (tipo + descripción):"),
                                         "cuerpoMediano"));
    for (int i = 0; i < v_->documentos.size(); ++i) {
        // This reference is for building the card only. The slots below keep the index instead,
        // because the list can move its elements in memory when it grows or shrinks.
        const FlotaDocumentoPendiente& d = v_->documentos.at(i);
        auto* tarjeta = new QFrame;
        tarjeta->setObjectName(QStringLiteral("pendiente%1").arg(i));
        tarjeta->setProperty("tarjeta", true);
        auto* c = new QVBoxLayout(tarjeta);
        c->setContentsMargins(12, 10, 12, 10);
        auto* fila = new QHBoxLayout;
        fila->addWidget(miniaturaDocumentoPendienteFlota(d));
        auto* textos = new QVBoxLayout;
        auto* nombre = new RenglonElidido(d.nombre);
        nombre->setObjectName(QStringLiteral("nombrePendiente"));
        textos->addWidget(nombre);
        textos->addWidget(textoBitacora(d.esPdf() ? QStringLiteral("Toca para abrir PDF") : QStringLiteral("Toca para ver"),
                                        "cuerpoPequeno", QStringLiteral("pistaPendiente")));
        auto* ver = botonBitacora(QStringLiteral("Ver"), QStringLiteral("verPendiente"), "texto");
        auto* quitar = botonBitacora(QStringLiteral("Quitar"), QStringLiteral("quitarPendiente"), "texto");
        fila->addLayout(textos, 1);
        fila->addWidget(ver);
        fila->addWidget(quitar);
        c->addLayout(fila);
        // Old cards live on until their deferred deletion, with their old index, so each slot
        // checks it against the current list before using it.
        connect(ver, &QPushButton::clicked, this, [this, i] {
            if (i < v_->documentos.size()) lanzar(verDocumentoPendienteFlota(*this, v_->documentos.at(i)), kOrigenBitacora);
        });
        // With documents A, B and C, removing index 1 moves C from 2 to 1. The rebuild creates
        // cards 0 and 1, and C's new card is bound to 1.
        connect(quitar, &QPushButton::clicked, this, [this, i] {
            if (i >= v_->documentos.size()) return;
            v_->documentos.removeAt(i);
            rehacerDocumentos();
        });
        auto* tipo = desplegableBitacora(QStringLiteral("tipoPendiente"), tiposDocumentoBitacora(), d.tipoDocumento);
        connect(tipo, &QComboBox::currentIndexChanged, this, [this, i, tipo] {
            if (i < v_->documentos.size()) v_->documentos[i].tipoDocumento = tipo->currentData().toString();
        });
        c->addWidget(conEtiquetaBitacora(QStringLiteral("Tipo de documento"), tipo));
        AppTextfieldRedondeado::Opciones op;
        op.nombre = QStringLiteral("descripcionPendiente");
        op.etiqueta = QStringLiteral("Identificación / descripción *");
        op.pista = QStringLiteral("Ej. Factura Bosch de balatas, nota del taller");
        op.mayusculas = AppTextfieldRedondeado::Mayusculas::oraciones;
        // Writes the caption into the list on each change without rebuilding the cards, so the
        // field being typed in is not replaced and keeps the focus.
        op.alCambiar = [this, i](const QString& t) {
            if (i < v_->documentos.size()) v_->documentos[i].caption = t;
        };
        auto* campo = new AppTextfieldRedondeado(op);
        campo->setTexto(d.caption);
        c->addWidget(campo);
        documentos_->addWidget(tarjeta);
    }
}

// Resolves to the edited values after an accepted "Guardar", and to nullopt in any other case. It
// saves nothing itself; that is left to the caller.
QCoro::Task<std::optional<ValoresBitacora>> abrirFormularioBitacora(ValoresBitacora valores, QWidget* contexto,
                                                                    std::shared_ptr<SelectorImagenes> picker) {
    auto v = std::make_shared<ValoresBitacora>(std::move(valores));
    const bool edicion = v->edicion;
    // The buttons and the content are built by separate lambdas, and this shared slot lets the
    // first reach the form created by the second. It is read on click and not when the buttons are
    // built, and QPointer turns null if the form is destroyed.
    auto formulario = std::make_shared<QPointer<FormularioBitacora>>();
    auto acciones = [v, edicion, formulario](PaginaModal& p) -> QList<QWidget*> {
        QPointer<PaginaModal> pp(&p);
        auto* cancelar = botonBitacora(QStringLiteral("Cancelar"), QStringLiteral("cancelarBitacora"), "texto");
        QObject::connect(cancelar, &QPushButton::clicked, cancelar, [pp] {
            if (pp) pp->cerrarCon(false);
        });
        auto* guardar = botonBitacora(edicion ? QStringLiteral("Guardar cambios") : QStringLiteral("Guardar"),
                                      QStringLiteral("guardarBitacora"), "lleno");
        QObject::connect(guardar, &QPushButton::clicked, guardar, [pp, v, formulario] {
            if (!pp) return;
            // When something is missing the page stays open with all that was typed. The number
            // marks are requested whatever the problem is; with valid numbers the call marks
            // nothing.
            if (const auto falta = faltaParaGuardarBitacora(*v)) {
                if (*formulario) (*formulario)->senalarNumerosInvalidos();
                AppSnackbar::banner(tituloAvisoFlota(), *falta);
                return;
            }
            pp->cerrarCon(true);
        });
        return {cancelar, guardar};
    };
    auto contenido = [v, picker, formulario](PaginaModal&) -> QWidget* {
        auto* f = new FormularioBitacora(v, picker);
        *formulario = f;
        return f;
    };
    auto pagina = AppModalPantallaCompleta::mostrarConAcciones<bool>(
        std::move(acciones), std::move(contenido),
        edicion ? QStringLiteral("Editar bitácora") : QStringLiteral("Bitácora de mantenimiento"), contexto);
    const std::optional<bool> r = co_await std::move(pagina);
    // No result at all, as when the page closes by some way other than these two buttons, counts
    // as cancelling. The changes in v are then dropped with it.
    if (!r.value_or(false)) co_return std::nullopt;
    co_return *v;
}

} // namespace nuvra
