/*
 * Builds the work sheet page once and then refreshes it from the controller's reactive values.
 * construir_ creates the fixed cards and connects buttons to controller coroutines through lanzar;
 * redibujar_ picks the visible page and fills the cards. Changes do not redraw at once:
 * programarRedibujo_ gathers them into one pass on the next event loop turn. Widgets holding text
 * in progress, the type form and the report editor, are replaced only when their identity string
 * or edit permission asks for it, while plain data and document rows are rebuilt on every pass.
 */
#include "modulos/crm/servicio/crm_servicio_detalle_pantalla.h"

#include "core/formato/formato_moneda.h"
#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/app_textfield_redondeado.h"
#include "core/ui/app_titulo_appbar.h"
#include "core/ui/boton_icono.h"
#include "core/ui/descripcion_articulo_editor.h"
#include "core/ui/estilos_kit.h"
#include "core/ui/imagen_segundo_plano.h"
#include "core/ui/indicador_circular.h"
#include "marco/lanzar.h"
#include "marco/reactivo.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "modulos/crm/servicio/crm_servicio_detalle_controller.h"
#include "modulos/crm/servicio/crm_servicio_detalle_tareas.h"
#include "modulos/crm/servicio/crm_servicio_detalle_listas.h"
#include "modulos/crm/widgets/badge_tipo_hoja_trabajo.h"
#include "modulos/crm/widgets/controles_ficha.h"
#include "modulos/crm/widgets/formularios_ficha.h"

#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace nuvra {

namespace {

const QString kOrigenPantallaHoja = QStringLiteral("CrmServicioDetallePantalla");

// One string shared by the getter, the setter and the default constructor. It carries the
// controller's label to a page that is built without arguments.
QString& etiquetaEnCurso() {
    static QString e;
    return e;
}

CrmServicioDetalleController& controladorDeLaRuta() {
    // Copied before clearing, because etiquetaEnCurso returns a reference. The label serves for
    // one page only, so the next one built cannot pick up this controller by accident.
    const QString etiqueta = etiquetaEnCurso();
    etiquetaEnCurso().clear();
    return buscar<CrmServicioDetalleController>(etiqueta);
}

QLabel* etiqueta(const QString& texto, const char* estilo = nullptr, QWidget* parent = nullptr) {
    auto* l = new QLabel(texto, parent);
    l->setWordWrap(true);
    // Sheet texts are typed by people, so they are shown literally: a title containing "<b>"
    // displays those characters instead of turning bold.
    l->setTextFormat(Qt::PlainText);
    if (estilo) l->setProperty("estiloTexto", QString::fromLatin1(estilo));
    return l;
}

QLabel* etiquetaColor(const QString& texto, const QColor& color, const char* estilo = "cuerpoPequeno") {
    auto* l = etiqueta(texto, estilo);
    l->setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(color.name()));
    return l;
}

QPushButton* boton(const QString& texto, const char* nombre, const char* tipo, const QString& icono = {}) {
    auto* b = new QPushButton(texto);
    b->setObjectName(QString::fromLatin1(nombre));
    b->setProperty("tipo", QString::fromLatin1(tipo));
    if (!icono.isEmpty()) {
        const auto& c = AppTheme::actual().colores;
        // Wrapping in QByteArray compares the characters; a bare == between two const char* would
        // compare addresses. Filled buttons need the icon in the colour that contrasts with their
        // background.
        const QColor color = QByteArray(tipo) == "lleno" ? c.onPrimary : c.primary;
        b->setIcon(iconoMaterial(icono, color, 18));
    }
    return b;
}

QPushButton* botonTonal(const QString& texto, const char* nombre, const QString& icono = {}) {
    auto* b = boton(texto, nombre, "contorno", icono);
    // The widget's own style sheet gives the tonal look over the "contorno" type set by boton.
    b->setStyleSheet(estilos_kit::botonTonal(AppTheme::actual(), 18, 12));
    return b;
}

// Empties a layout at any depth. Widgets go with deleteLater because the redraw may have been
// caused by one of these very buttons. A nested layout is emptied first and then destroyed by the
// delete, since a QLayout is itself the item.
void vaciar(QLayout* l) {
    while (auto* item = l->takeAt(0)) {
        if (auto* w = item->widget()) w->deleteLater();
        if (auto* sub = item->layout()) vaciar(sub);
        delete item;
    }
}

// El título de "Materiales" es un renglón que se toca, con su icono al final.
class FiltroToque : public QObject {
public:
    // Makes any widget clickable without subclassing it. The watched widget is passed as parent,
    // so the filter disappears with it.
    FiltroToque(QObject* parent, std::function<void()> f)
        : QObject(parent)
        , f_(std::move(f)) {}

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonRelease && f_) {
            f_();
            // Returning true stops the release here, so the widget does not process it as well.
            // Other events follow their normal way.
            return true;
        }
        return QObject::eventFilter(o, e);
    }

private:
    std::function<void()> f_;
};

// La firma guardada: se baja al mostrarse; si no se puede, el icono de imagen rota. Ligada al
// cuadro: si se borra antes, la descarga se corta.
QCoro::Task<> cargarFirmaEn(QLabel& destino, QString url) {
    // The address is taken by value because the caller's string may be gone when the download
    // resumes.
    auto descarga = descargarImagenRemota(url, QSize());
    auto bajada = co_await intentar(descarga);
    // A failed download and bytes that are not an image both end as a null QImage, so one check
    // covers the two cases.
    const QImage imagen = std::move(bajada).valorO(QImage());
    const bool ok = !imagen.isNull();
    if (!ok) {
        qDebug().noquote() << "No se pudo cargar la firma"
                           << QUrl(url).adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment).toString();
        destino.setPixmap(
            iconoMaterial(QStringLiteral("broken_image"), QColor(0x75, 0x75, 0x75), 48).pixmap(48, 48));
        // Marks the label as showing the broken icon. redibujarFirmas_ resets the mark when the
        // address changes.
        destino.setProperty("rota", true);
        co_return;
    }
    // The height matches the label's fixed 100 pixels and the width follows the proportion: 400 by
    // 200 becomes 200 by 100.
    destino.setPixmap(QPixmap::fromImage(imagen.scaledToHeight(100, Qt::SmoothTransformation)));
}

} // namespace

// Gives the label still waiting to be used; it is empty again once a page has taken it.
QString etiquetaControladorDetalleEnCurso() {
    return etiquetaEnCurso();
}

// Must be called before the page is made with its default constructor, which reads the label once
// and clears it.
void ponerEtiquetaControladorDetalleEnCurso(const QString& e) {
    etiquetaEnCurso() = e;
}

CrmServicioDetallePantalla::CrmServicioDetallePantalla(QWidget* parent)
    : CrmServicioDetallePantalla(controladorDeLaRuta(), parent) {}

CrmServicioDetallePantalla::CrmServicioDetallePantalla(CrmServicioDetalleController& controlador,
                                                       QWidget* parent)
    : QWidget(parent)
    , c_(controlador) {
    setObjectName(QStringLiteral("crmServicioDetallePantalla"));
    // The widgets must exist before the subscriptions below, whose callbacks write to them
    // directly.
    construir_();
    // These values only request a redraw. The report text is deliberately absent from the group:
    // informeCtrl changes with the typing, and the editor is refreshed through revisionInforme
    // instead.
    alCambiar(this, c_.servicio, [this](const auto&) { programarRedibujo_(); });
    alCambiar(this, c_.cargando, [this](bool) { programarRedibujo_(); });
    alCambiar(this, c_.bloqueoPropio, [this](bool) { programarRedibujo_(); });
    alCambiar(this, c_.bloqueadaPor, [this](const QString&) { programarRedibujo_(); });
    alCambiar(this, c_.esAdministrador, [this](bool) { programarRedibujo_(); });
    alCambiar(this, c_.revisionInforme, [this](int) { programarRedibujo_(); });
    alCambiar(this, c_.firmanteClienteCtrl, [this](const QString& t) {
        // Field and control update each other, so both directions compare first. Without the
        // check, each write would set off the other one.
        if (nombreCliente_->texto() != t) nombreCliente_->setTexto(t);
    });
    alCambiar(this, c_.firmanteTecnicoCtrl, [this](const QString& t) {
        if (nombreTecnico_->texto() != t) nombreTecnico_->setTexto(t);
    });
    alCambiar(this, c_.observacionesCtrl, [this](const QString& t) {
        if (observaciones_->texto() != t) observaciones_->setTexto(t);
    });
    // The first drawing is immediate, so the page does not appear blank until the event loop
    // turns.
    redibujar_();
}

CrmServicioDetallePantalla::~CrmServicioDetallePantalla() = default;

// Returns the frame and hands back, through contenido, the inner layout where the caller puts its
// widgets. The title row is the card's first layout item, a position the materials card relies on
// to add its icon. With the name "tarjetaFicha" the title label is called "tarjetaFichaTitulo".
QFrame* CrmServicioDetallePantalla::tarjeta_(const QString& titulo, const QString& nombre,
                                             QVBoxLayout*& contenido, QLabel** etiquetaTitulo) {
    auto* t = new QFrame;
    t->setObjectName(nombre);
    t->setProperty("tarjeta", true);
    auto* col = new QVBoxLayout(t);
    col->setContentsMargins(12, 12, 12, 12);
    col->setSpacing(8);
    auto* fila = new QHBoxLayout;
    auto* l = etiqueta(titulo, "tituloMediano");
    l->setObjectName(nombre + QStringLiteral("Titulo"));
    fila->addWidget(l, 1);
    col->addLayout(fila);
    if (etiquetaTitulo) *etiquetaTitulo = l;
    contenido = new QVBoxLayout;
    contenido->setSpacing(8);
    col->addLayout(contenido);
    return t;
}

// Runs once. Parts that depend on the sheet are left empty or untitled here, and the redibujar
// methods complete them.
void CrmServicioDetallePantalla::construir_() {
    const auto& colores = AppTheme::actual().colores;
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);
    camara_ = new BotonIcono(QStringLiteral("photo_camera"), QStringLiteral(u"Tomar foto (cámara)"),
                             QStringLiteral("tomarFotoBarra"));
    auto* pdf = new BotonIcono(QStringLiteral("picture_as_pdf"), QStringLiteral("PDF reporte"),
                               QStringLiteral("pdfReporte"));
    connect(camara_, &QToolButton::clicked, this,
            [this] { lanzar(c_.subirFoto(OrigenImagen::camara), kOrigenPantallaHoja); });
    connect(pdf, &QToolButton::clicked, this,
            [this] { lanzar(c_.generarPdfHojaTrabajo(), kOrigenPantallaHoja); });
    AppTituloAppbar::Opciones op;
    op.acciones = {camara_, pdf};
    raiz->addWidget(new AppTituloAppbar(QStringLiteral("Hoja de trabajo"), op, this));

    pila_ = new QStackedWidget(this);
    pila_->setObjectName(QStringLiteral("pilaDetalleHoja"));
    raiz->addWidget(pila_, 1);
    // 0: cargando; 1: sin hoja; 2: la página.
    auto* cargando = new QWidget;
    auto* cl = new QVBoxLayout(cargando);
    cl->addStretch(1);
    cl->addWidget(new IndicadorCircular(40, 4), 0, Qt::AlignHCenter);
    cl->addStretch(1);
    // The order of insertion fixes the page numbers that redibujar_ uses, so adding a page before
    // another shifts them.
    pila_->addWidget(cargando);
    sinHoja_ = etiqueta(QString());
    sinHoja_->setObjectName(QStringLiteral("sinHoja"));
    sinHoja_->setAlignment(Qt::AlignCenter);
    sinHoja_->setContentsMargins(16, 16, 16, 16);
    pila_->addWidget(sinHoja_);

    scroll_ = new QScrollArea;
    scroll_->setObjectName(QStringLiteral("paginaHoja"));
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    auto* pagina = new QWidget;
    auto* col = new QVBoxLayout(pagina);
    col->setContentsMargins(16, 16, 16, 16);
    col->setSpacing(12);
    scroll_->setWidget(pagina);
    pila_->addWidget(scroll_);

    // Aviso de estado.
    aviso_ = new QFrame;
    aviso_->setObjectName(QStringLiteral("avisoEstadoHoja"));
    aviso_->setProperty("tarjeta", true);
    {
        auto* f = new QHBoxLayout(aviso_);
        f->setContentsMargins(12, 8, 12, 8);
        avisoIcono_ = new QLabel;
        avisoIcono_->setFixedSize(24, 24);
        avisoTexto_ = etiqueta(QString());
        avisoTexto_->setObjectName(QStringLiteral("avisoEstadoHojaTexto"));
        avisoAccion_ = boton(QString(), "avisoEstadoHojaAccion", "texto");
        f->addWidget(avisoIcono_, 0, Qt::AlignTop);
        f->addWidget(avisoTexto_, 1);
        f->addWidget(avisoAccion_, 0, Qt::AlignVCenter);
        // One button serves two actions, and the state is read at the moment of the click: if
        // another user holds the sheet it takes control, otherwise it recovers the editing.
        connect(avisoAccion_, &QPushButton::clicked, this, [this] {
            if (!c_.bloqueadaPor.value().isEmpty()) {
                lanzar(c_.tomarControlBloqueo(), kOrigenPantallaHoja);
            } else {
                lanzar(c_.recuperarEdicionHoja(), kOrigenPantallaHoja);
            }
        });
    }
    col->addWidget(aviso_);

    // 1. Datos generales.
    col->addWidget(
        tarjeta_(QStringLiteral("Datos generales"), QStringLiteral("tarjetaDatosGenerales"), datos_));
    // 2. La ficha del tipo.
    tarjetaFicha_ = tarjeta_(QString(), QStringLiteral("tarjetaFicha"), ficha_, &tituloFicha_);
    col->addWidget(tarjetaFicha_);
    // El lugar de "Tareas vinculadas".
    {
        auto* ranura = new QWidget;
        ranura->setObjectName(QStringLiteral("ranuraTareasVinculadas"));
        ranuraTareas_ = new QVBoxLayout(ranura);
        ranuraTareas_->setContentsMargins(0, 0, 0, 0);
        // This card receives the controller and is created once; no redibujar method of the page
        // touches the slot.
        ranuraTareas_->addWidget(new TarjetaTareasVinculadas(c_, ranura));
        col->addWidget(ranura);
    }
    // 3. Trabajo realizado.
    {
        QVBoxLayout* t = nullptr;
        auto* tarjeta =
            tarjeta_(QStringLiteral("Trabajo realizado"), QStringLiteral("tarjetaTrabajoRealizado"), t);
        // Kept as a member because redibujarInforme_ enables or disables the whole card, notes
        // included.
        trabajo_ = tarjeta;
        auto* encabezado = etiqueta(QStringLiteral("Informe de visita / servicio"), "tituloPequeno");
        t->addWidget(encabezado);
        // Stays empty until redibujarInforme_ inserts the editor, which can be replaced later
        // without moving the note below it.
        informe_ = new QVBoxLayout;
        t->addLayout(informe_);
        notaInforme_ = etiquetaColor(QString(), colores.onSurfaceVariant);
        notaInforme_->setObjectName(QStringLiteral("notaInforme"));
        t->addWidget(notaInforme_);
        AppTextfieldRedondeado::Opciones o;
        o.nombre = QStringLiteral("observacionesCampo");
        o.etiqueta = QStringLiteral("Observaciones de campo");
        o.expandible = true;
        o.lineasMinimas = 3;
        o.lineasMaximas = std::nullopt;
        o.alCambiar = [this](const QString& texto) {
            if (c_.observacionesCtrl.value() != texto) c_.observacionesCtrl = texto;
        };
        observaciones_ = new AppTextfieldRedondeado(o);
        observaciones_->setTexto(c_.observacionesCtrl.value());
        // The filter goes on the inner editing area because that is the widget that receives the
        // focus events, not its rounded wrapper.
        observaciones_->areaEdicion()->installEventFilter(this);
        t->addWidget(observaciones_);
        notaObservaciones_ = etiquetaColor(QString(), colores.onSurfaceVariant);
        notaObservaciones_->setObjectName(QStringLiteral("notaObservaciones"));
        t->addWidget(notaObservaciones_);
        col->addWidget(tarjeta);
    }
    // 4. Evidencias.
    {
        QVBoxLayout* e = nullptr;
        col->addWidget(tarjeta_(QStringLiteral("Evidencias"), QStringLiteral("tarjetaEvidencias"), e));
        sinFotos_ = etiqueta(QStringLiteral(u"Sin fotos aún"));
        sinFotos_->setObjectName(QStringLiteral("sinFotos"));
        e->addWidget(sinFotos_);
        evidencias_ = new QListView;
        evidencias_->setObjectName(QStringLiteral("evidencias"));
        evidencias_->setFlow(QListView::LeftToRight);
        evidencias_->setWrapping(false);
        evidencias_->setSpacing(4);
        evidencias_->setUniformItemSizes(true);
        // The strip is one tile high, 148 + 16 = 164 pixels, and does not wrap, so more photos
        // extend it sideways.
        evidencias_->setFixedHeight(DelegadoEvidenciasHoja::kAlto + 16);
        evidencias_->setFrameShape(QFrame::NoFrame);
        evidencias_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        evidencias_->setSelectionMode(QAbstractItemView::NoSelection);
        evidencias_->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
        modeloEvidencias_ = new ModeloEvidenciasHoja(evidencias_);
        delegadoEvidencias_ = new DelegadoEvidenciasHoja(evidencias_);
        evidencias_->setModel(modeloEvidencias_);
        evidencias_->setItemDelegate(delegadoEvidencias_);
        connect(evidencias_, &QListView::clicked, this, [this](const QModelIndex& i) {
            // The record is looked up in the model by row. Opening is not tied to the edit
            // permission at this point.
            if (i.isValid()) lanzar(c_.abrirEvidencia(modeloEvidencias_->en(i.row())), kOrigenPantallaHoja);
        });
        e->addWidget(evidencias_);
        botonesFoto_ = new QWidget;
        auto* fb = new QHBoxLayout(botonesFoto_);
        fb->setContentsMargins(0, 0, 0, 0);
        auto* tomar = botonTonal(QStringLiteral("Tomar foto"), "tomarFoto", QStringLiteral("photo_camera"));
        auto* galeria =
            boton(QStringLiteral(u"Galería"), "galeriaFoto", "contorno", QStringLiteral("photo_library"));
        connect(tomar, &QPushButton::clicked, this,
                [this] { lanzar(c_.subirFoto(OrigenImagen::camara), kOrigenPantallaHoja); });
        connect(galeria, &QPushButton::clicked, this,
                [this] { lanzar(c_.subirFoto(OrigenImagen::galeria), kOrigenPantallaHoja); });
        fb->addWidget(tomar);
        fb->addWidget(galeria);
        fb->addStretch(1);
        e->addWidget(botonesFoto_);
        auto* pista = etiquetaColor(
            QStringLiteral(
                u"Toca una foto para editar observación, anotar o reemplazarla (se conserva el texto)."),
            colores.onSurfaceVariant);
        e->addWidget(pista);
    }
    // 5. Materiales.
    {
        QVBoxLayout* m = nullptr;
        auto* tarjeta = tarjeta_(QStringLiteral("Materiales"), QStringLiteral("tarjetaMateriales"), m,
                                 &tituloMateriales_);
        // The title row is the first item that tarjeta_ adds; the cast leaves the card without the
        // icon if that ever stops being a horizontal layout.
        if (auto* fila = qobject_cast<QHBoxLayout*>(tarjeta->layout()->itemAt(0)->layout())) {
            auto* icono = new QLabel;
            icono->setObjectName(QStringLiteral("abrirMaterialesIcono"));
            icono->setPixmap(
                iconoMaterial(QStringLiteral("open_in_new"), colores.primary, 18).pixmap(18, 18));
            fila->addWidget(icono);
        }
        // Permissions are checked when the title is touched, since the filter stays installed in
        // read-only mode too. redibujarMateriales_ shows the hand cursor under the same two
        // conditions.
        tituloMateriales_->installEventFilter(new FiltroToque(tituloMateriales_, [this] {
            if (c_.puedeEditarHoja() && c_.puedeCrearDocumentoVenta())
                lanzar(c_.abrirDocumentoMateriales(false, std::nullopt), kOrigenPantallaHoja);
        }));
        sinMateriales_ = etiqueta(QStringLiteral("Sin materiales registrados"));
        sinMateriales_->setObjectName(QStringLiteral("sinMateriales"));
        m->addWidget(sinMateriales_);
        materiales_ = new ListaAltoContenido;
        materiales_->setObjectName(QStringLiteral("materiales"));
        modeloMateriales_ = new ModeloMaterialesHoja(materiales_);
        delegadoMateriales_ = new DelegadoMaterialesHoja(materiales_);
        // The delegate only knows the row number, so the material is resolved here and passed on
        // as a record. The reload that follows a deletion can then replace the model freely.
        delegadoMateriales_->alEliminar = [this](int fila) {
            lanzar(c_.eliminarMaterial(modeloMateriales_->en(fila)), kOrigenPantallaHoja);
        };
        materiales_->setModel(modeloMateriales_);
        materiales_->setItemDelegate(delegadoMateriales_);
        m->addWidget(materiales_);
        totalMateriales_ = new QWidget;
        auto* tl = new QVBoxLayout(totalMateriales_);
        tl->setContentsMargins(0, 0, 0, 0);
        auto* divisor = new QFrame;
        divisor->setProperty("divisor", true);
        tl->addWidget(divisor);
        textoTotalMateriales_ = etiqueta(QString(), "tituloPequeno");
        textoTotalMateriales_->setObjectName(QStringLiteral("totalMateriales"));
        textoTotalMateriales_->setAlignment(Qt::AlignRight);
        tl->addWidget(textoTotalMateriales_);
        m->addWidget(totalMateriales_);
        documentos_ = new QVBoxLayout;
        // The list of linked documents gets a layout of its own, so vaciar can clear it without
        // touching the rest of the card.
        m->addLayout(documentos_);
        cerradaMateriales_ =
            etiquetaColor(QStringLiteral("Hoja cerrada: solo lectura hasta reabrir"), colores.primary);
        m->addWidget(cerradaMateriales_);
        botonesMateriales_ = new QWidget;
        auto* bm = new QHBoxLayout(botonesMateriales_);
        bm->setContentsMargins(0, 0, 0, 0);
        documentoMateriales_ =
            botonTonal(QStringLiteral("Documento"), "documentoMateriales", QStringLiteral("request_quote"));
        auto* nuevo = botonTonal(QStringLiteral("Nuevo"), "nuevoDocumento", QStringLiteral("note_add"));
        auto* vincular = botonTonal(QStringLiteral("Vincular"), "vincularDocumento", QStringLiteral("link"));
        for (auto* b : {documentoMateriales_, nuevo, vincular})
            bm->addWidget(b, 1);
        // Without a preferred document the controller decides: it opens the only one, asks among
        // several, or starts a new one.
        connect(documentoMateriales_, &QPushButton::clicked, this,
                [this] { lanzar(c_.abrirDocumentoMateriales(false, std::nullopt), kOrigenPantallaHoja); });
        connect(nuevo, &QPushButton::clicked, this,
                [this] { lanzar(c_.crearNuevoDocumentoMateriales(), kOrigenPantallaHoja); });
        connect(vincular, &QPushButton::clicked, this,
                [this] { lanzar(c_.vincularVentaExistente(), kOrigenPantallaHoja); });
        m->addWidget(botonesMateriales_);
        col->addWidget(tarjeta);
    }
    // 6. Firmas.
    {
        QVBoxLayout* f = nullptr;
        tarjetaFirmaCliente_ =
            tarjeta_(QStringLiteral("Firma del cliente"), QStringLiteral("tarjetaFirmaCliente"), f);
        auto* fila = new QHBoxLayout;
        AppTextfieldRedondeado::Opciones o;
        o.nombre = QStringLiteral("firmanteCliente");
        o.etiqueta = QStringLiteral("Nombre del cliente");
        o.ayuda = QStringLiteral("Sale en el pie del PDF junto a la firma");
        o.mayusculas = AppTextfieldRedondeado::Mayusculas::palabras;
        o.alCambiar = [this](const QString& t) {
            // Writes to the control only on a real difference, the counterpart of the subscription
            // made in the constructor.
            if (c_.firmanteClienteCtrl.value() != t) c_.firmanteClienteCtrl = t;
        };
        nombreCliente_ = new AppTextfieldRedondeado(o);
        nombreCliente_->setTexto(c_.firmanteClienteCtrl.value());
        fila->addWidget(nombreCliente_, 1);
        usarCliente_ = botonTonal(QStringLiteral("Usar\ncliente"), "usarClienteFirma");
        usarCliente_->setToolTip(QStringLiteral("Usar cliente seleccionado"));
        connect(usarCliente_, &QPushButton::clicked, this, [this] { c_.usarClienteSeleccionadoEnFirma(); });
        fila->addWidget(usarCliente_, 0, Qt::AlignTop);
        f->addLayout(fila);
        firmaCliente_ = new QLabel;
        firmaCliente_->setObjectName(QStringLiteral("imagenFirmaCliente"));
        // The height is reserved in advance and equals the one cargarFirmaEn scales to, so the
        // card does not jump when the image arrives.
        firmaCliente_->setFixedHeight(100);
        f->addWidget(firmaCliente_);
        capturarCliente_ = botonTonal(QString(), "capturarFirmaCliente", QStringLiteral("draw"));
        connect(capturarCliente_, &QPushButton::clicked, this,
                [this] { lanzar(c_.capturarFirmaCliente(), kOrigenPantallaHoja); });
        f->addWidget(capturarCliente_, 0, Qt::AlignLeft);
        col->addWidget(tarjetaFirmaCliente_);

        QVBoxLayout* g = nullptr;
        // A separate card from the client's, because redibujarFirmas_ hides it on its own for
        // administrators.
        tarjetaFirmaTecnico_ =
            tarjeta_(QStringLiteral(u"Firma de quien realizó"), QStringLiteral("tarjetaFirmaTecnico"), g);
        AppTextfieldRedondeado::Opciones ot;
        ot.nombre = QStringLiteral("firmanteTecnico");
        ot.etiqueta = QStringLiteral(u"Nombre del técnico / instalador");
        ot.ayuda = QStringLiteral(u"Sale en el PDF en “Realizó el servicio”");
        ot.mayusculas = AppTextfieldRedondeado::Mayusculas::palabras;
        ot.alCambiar = [this](const QString& t) {
            if (c_.firmanteTecnicoCtrl.value() != t) c_.firmanteTecnicoCtrl = t;
        };
        nombreTecnico_ = new AppTextfieldRedondeado(ot);
        nombreTecnico_->setTexto(c_.firmanteTecnicoCtrl.value());
        g->addWidget(nombreTecnico_);
        firmaTecnico_ = new QLabel;
        firmaTecnico_->setObjectName(QStringLiteral("imagenFirmaTecnico"));
        firmaTecnico_->setFixedHeight(100);
        g->addWidget(firmaTecnico_);
        capturarTecnico_ = botonTonal(QString(), "capturarFirmaTecnico", QStringLiteral("draw"));
        connect(capturarTecnico_, &QPushButton::clicked, this,
                [this] { lanzar(c_.capturarFirmaTecnico(), kOrigenPantallaHoja); });
        g->addWidget(capturarTecnico_, 0, Qt::AlignLeft);
        col->addWidget(tarjetaFirmaTecnico_);
    }
    // 7. Finalizar.
    {
        QVBoxLayout* f = nullptr;
        col->addWidget(tarjeta_(QStringLiteral("Finalizar"), QStringLiteral("tarjetaFinalizar"), f));
        estadoFinal_ = etiqueta(QString(), "cuerpoPequeno");
        estadoFinal_->setObjectName(QStringLiteral("estadoFinalizar"));
        f->addWidget(estadoFinal_);
        botonFinal_ = boton(QString(), "botonFinalizar", "lleno");
        connect(botonFinal_, &QPushButton::clicked, this, [this] {
            // Closing or reopening is decided on the click from the controller's current state,
            // not from the text the button had at the last redraw.
            if (!c_.hojaEditable()) {
                lanzar(c_.reabrirHoja(), kOrigenPantallaHoja);
            } else {
                lanzar(c_.cerrarHojaConConfirmacion(), kOrigenPantallaHoja);
            }
        });
        f->addWidget(botonFinal_, 0, Qt::AlignLeft);
    }
    col->addStretch(1);
}

bool CrmServicioDetallePantalla::eventFilter(QObject* o, QEvent* e) {
    // The notes are saved when their field loses focus. The event is not consumed: it goes on to
    // the base class, so the field still handles its own focus change.
    if (observaciones_ && o == observaciones_->areaEdicion() && e->type() == QEvent::FocusOut)
        c_.alPerderFocoObservaciones();
    return QWidget::eventFilter(o, e);
}

// Joins several changes into one redraw. If servicio, cargando and bloqueoPropio change in the
// same turn, the first schedules the timer and the other two return at the flag.
void CrmServicioDetallePantalla::programarRedibujo_() {
    if (redibujoPendiente_) return;
    redibujoPendiente_ = true;
    // Al cerrar la ruta el controlador se va antes que la página: un redibujo pedido en su
    // cierre ya no tiene qué leer.
    QPointer<CrmServicioDetalleController> vivo(&c_);
    QTimer::singleShot(0, this, [this, vivo] {
        // Lowered before drawing, so a change caused by the redraw itself can schedule another
        // one. The timer has the page as context and does not fire if the page is gone.
        redibujoPendiente_ = false;
        if (vivo) redibujar_();
    });
}

QString CrmServicioDetallePantalla::textoAvisoEstado() const {
    // isHidden looks at the explicit hide and not at whether the window is on screen, so the
    // answer is also right before the page is shown.
    return aviso_->isHidden() ? QString() : avisoTexto_->text();
}

QString CrmServicioDetallePantalla::textoSinHoja() const {
    // The label may keep an old text while another page is in front, hence the check of the
    // current page.
    return pila_->currentWidget() == sinHoja_ ? sinHoja_->text() : QString();
}

// The redibujar methods called at the end read the sheet without checking it, so they must run
// only after the no-sheet case has returned.
void CrmServicioDetallePantalla::redibujar_() {
    const auto s = c_.servicio.value();
    const bool editable = c_.puedeEditarHoja();
    camara_->setVisible(s && editable);
    if (!s) {
        // The spinner appears only while there is no sheet. A reload over a loaded one keeps the
        // page in view, with its fields and scroll position.
        if (c_.cargando.value()) {
            pila_->setCurrentIndex(0);
        } else {
            // With a valid id the sheet was looked for and is not there; without one the page was
            // opened with nothing to look for.
            sinHoja_->setText(c_.idServicio > 0
                                  ? QStringLiteral("Hoja no encontrada")
                                  : QStringLiteral("Abre la hoja desde la lista (falta el folio)."));
            pila_->setCurrentIndex(1);
        }
        return;
    }
    pila_->setCurrentIndex(2);
    const auto& colores = AppTheme::actual().colores;
    // El aviso: la primera regla que aplica.
    QString icono;
    QString texto;
    QString accion;
    // The order gives the priority: closed, then held by someone else, then simply not editable. A
    // closed sheet offers no action here because reopening belongs to the "Finalizar" card.
    if (s->estaCerrada()) {
        icono = QStringLiteral("lock");
        texto = QStringLiteral("Hoja cerrada: solo lectura hasta reabrir");
    } else if (!c_.bloqueadaPor.value().isEmpty()) {
        icono = QStringLiteral("person");
        texto = QStringLiteral(u"La está usando ") + c_.bloqueadaPor.value();
        accion = QStringLiteral("Tomar control");
    } else if (!editable) {
        icono = QStringLiteral("edit_off");
        texto = QStringLiteral(u"Sin control de edición (p. ej. tras documento)");
        accion = QStringLiteral("Recuperar");
    }
    // The empty text doubles as "no notice": when none of the rules applies, the frame is hidden
    // and its old icon can stay.
    aviso_->setHidden(texto.isEmpty());
    avisoTexto_->setText(texto);
    if (!icono.isEmpty()) avisoIcono_->setPixmap(iconoMaterial(icono, colores.primary, 24).pixmap(24, 24));
    avisoAccion_->setText(accion);
    avisoAccion_->setHidden(accion.isEmpty());

    redibujarDatos_();
    redibujarFicha_();
    redibujarInforme_();
    redibujarEvidencias_();
    redibujarMateriales_();
    redibujarFirmas_();
    redibujarFinalizar_();
}

void CrmServicioDetallePantalla::redibujarDatos_() {
    const CrmServicio s = *c_.servicio.value();
    const bool editable = c_.puedeEditarHoja();
    const auto& colores = AppTheme::actual().colores;
    // This card holds nothing the user types, so it is thrown away and rebuilt whole on each pass.
    vaciar(datos_);
    auto* cont = new QWidget;
    cont->setObjectName(QStringLiteral("datosGenerales"));
    auto* col = new QVBoxLayout(cont);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(6);
    // Sheet data can be selected and copied with mouse or keyboard; the headings stay as plain
    // labels.
    const auto seleccionable = [](QLabel* l) {
        l->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        return l;
    };
    {
        auto* fila = new QHBoxLayout;
        auto* izq = new QVBoxLayout;
        izq->addWidget(new BadgeTipoHojaTrabajo(s.tipo), 0, Qt::AlignLeft);
        auto* titulo = seleccionable(etiqueta(s.titulo, "tituloGrande"));
        titulo->setObjectName(QStringLiteral("tituloHoja"));
        izq->addWidget(titulo);
        fila->addLayout(izq, 1);
        // The pencil depends on the administrator role alone and also appears when the sheet
        // cannot be edited.
        if (c_.esAdministrador.value()) {
            auto* lapiz =
                new BotonIcono(QStringLiteral("edit"), QStringLiteral(u"Corregir título y tipo (admin)"),
                               QStringLiteral("corregirTituloTipo"));
            connect(lapiz, &QToolButton::clicked, this,
                    [this] { lanzar(c_.editarTituloYTipoAdmin(), kOrigenPantallaHoja); });
            fila->addWidget(lapiz, 0, Qt::AlignTop);
        }
        col->addLayout(fila);
    }
    {
        auto* fila = new QHBoxLayout;
        auto* izq = new QVBoxLayout;
        izq->setSpacing(2);
        izq->addWidget(etiqueta(QStringLiteral("Cliente"), "etiquetaMediana"));
        auto* cliente = seleccionable(etiqueta(s.nombreClienteMostrar(), "cuerpoGrande"));
        cliente->setObjectName(QStringLiteral("clienteHoja"));
        izq->addWidget(cliente);
        auto* estado = seleccionable(etiqueta(s.estado, "cuerpoPequeno"));
        estado->setObjectName(QStringLiteral("estadoHoja"));
        izq->addWidget(estado);
        if (!s.nombreUsuarioAsignado.trimmed().isEmpty())
            izq->addWidget(seleccionable(
                etiqueta(QStringLiteral("Asignado: ") + s.nombreUsuarioAsignado, "cuerpoPequeno")));
        fila->addLayout(izq, 1);
        if (editable) {
            // A client id of zero or less counts as no client, which changes the button from
            // "Cambiar" to "Asignar".
            auto* b = botonTonal(s.idCliente > 0 ? QStringLiteral("Cambiar cliente")
                                                 : QStringLiteral("Asignar cliente"),
                                 "cambiarCliente", QStringLiteral("person_search"));
            connect(b, &QPushButton::clicked, this,
                    [this] { lanzar(c_.cambiarClienteHoja(), kOrigenPantallaHoja); });
            fila->addWidget(b, 0, Qt::AlignTop);
        }
        col->addLayout(fila);
    }
    if (!s.folioVenta.trimmed().isEmpty()) {
        auto* v = seleccionable(etiqueta(
            QStringLiteral("Vinculado: ") + s.tipoDocumentoVenta + u' ' + s.folioVenta, "cuerpoMediano"));
        v->setObjectName(QStringLiteral("vinculadoHoja"));
        col->addWidget(v);
    }
    {
        auto* fila = new QHBoxLayout;
        auto* izq = new QVBoxLayout;
        izq->setSpacing(2);
        izq->addWidget(etiqueta(QStringLiteral(u"Sucursal / ubicación"), "etiquetaMediana"));
        auto* suc = seleccionable(etiqueta(s.nombreSucursalMostrar(), "cuerpoGrande"));
        suc->setObjectName(QStringLiteral("sucursalHoja"));
        izq->addWidget(suc);
        if (!s.direccionSucursal.trimmed().isEmpty())
            izq->addWidget(seleccionable(etiqueta(s.direccionSucursal, "cuerpoPequeno")));
        // Both coordinates are needed. They are optionals, so a latitude of 0.0 counts as present;
        // what is tested is whether there is a value.
        const bool gps = s.latitudSucursal && s.longitudSucursal;
        if (gps) {
            auto* g = etiquetaColor(QStringLiteral("GPS guardado en el cliente"), colores.primary);
            g->setObjectName(QStringLiteral("gpsGuardado"));
            izq->addWidget(g);
        }
        fila->addLayout(izq, 1);
        auto* der = new QVBoxLayout;
        if (gps) {
            auto* maps = botonTonal(QStringLiteral("Maps"), "abrirMaps", QStringLiteral("map"));
            connect(maps, &QPushButton::clicked, this,
                    [this] { lanzar(c_.abrirUbicacionEnMaps(), kOrigenPantallaHoja); });
            der->addWidget(maps);
        }
        if (editable) {
            // An id of zero counts as no branch, the same limit that fusionarHojaTrasDocumento
            // applies.
            const bool conSucursal = s.idSucursal && *s.idSucursal > 0;
            auto* b = botonTonal(conSucursal ? QStringLiteral("Editar") : QStringLiteral("Definir"),
                                 "editarSucursal", QStringLiteral("store"));
            connect(b, &QPushButton::clicked, this,
                    [this] { lanzar(c_.editarSucursalUbicacion(), kOrigenPantallaHoja); });
            der->addWidget(b);
        }
        der->addStretch(1);
        fila->addLayout(der);
        col->addLayout(fila);
    }
    datos_->addWidget(cont);
    datosContenido_ = cont;
}

// Chooses the form for the sheet type and keeps it alive between redraws. Data already typed but
// not saved lives in the form, so rebuilding it on every pass would lose it.
void CrmServicioDetallePantalla::redibujarFicha_() {
    const CrmServicio s = *c_.servicio.value();
    const QString tipo = normalizarTipoHojaTrabajo(s.tipo);
    const qint64 id = s.idServicio.value_or(0);
    // Accepts any of the optional record types and gives an empty string when there is no record
    // or it has no id yet.
    const auto idFicha = [](const auto& f) {
        return f && f->idFicha ? QString::number(*f->idFicha) : QString();
    };
    QString identidad;
    QString titulo;
    if (tipo == u"COMPUTO") {
        // Sheet 42 with record 7 gives "computo-42-7", and "computo-42-" before the first save.
        // When the record receives its id the identity changes and the form is built again from
        // the stored data.
        identidad = QStringLiteral("computo-%1-%2").arg(id).arg(idFicha(s.fichaComputo));
        titulo = QStringLiteral(u"Recepción / estado del equipo");
    } else if (tipo == u"CAMARAS") {
        identidad = QStringLiteral("camaras-%1-%2").arg(id).arg(idFicha(s.fichaCamaras));
        titulo = QStringLiteral(u"Ficha cámaras CCTV");
    } else if (tipo == u"SOFTWARE") {
        identidad = QStringLiteral("software-%1-%2").arg(id).arg(idFicha(s.fichaSoftware));
        titulo = QStringLiteral("Software a la medida");
    } else {
        // Any type not named above uses this form. Whether it includes a quotation is part of the
        // identity, so sheet 42 with record 7 passes from "cotizacion-42-7-0" to
        // "cotizacion-42-7-1" and the form is rebuilt when that flag changes.
        const bool incluye = s.fichaCotizacion && s.fichaCotizacion->incluyeCotizacion;
        identidad = QStringLiteral("cotizacion-%1-%2-%3")
                        .arg(id)
                        .arg(idFicha(s.fichaCotizacion))
                        .arg(incluye ? 1 : 0);
        if (tipo == u"SERVICIOS") {
            titulo = QStringLiteral("Ficha de servicios prestados");
        } else {
            titulo = incluye ? QStringLiteral(u"Ficha de cotización")
                             : QStringLiteral("Ficha de visita / trabajo");
        }
    }
    tituloFicha_->setText(titulo);
    // The second condition covers the first pass and a form destroyed from elsewhere, since the
    // pointer becomes null on its own.
    if (identidad != identidadFicha_ || !formularioFicha_) {
        identidadFicha_ = identidad;
        const QString sugerida =
            direccionSugeridaDesdeSucursal(s.direccionSucursal, s.nombreSucursalMostrar());
        QWidget* nuevo = nullptr;
        CrmServicioDetalleController* c = &c_;
        if (tipo == u"COMPUTO") {
            CrmFichaComputo f = s.fichaComputo.value_or(CrmFichaComputo{});
            // A record created here has no sheet yet; its id is set so that what the form returns
            // already points to this one. The other types do the same.
            if (!s.fichaComputo) f.idServicio = id;
            nuevo = new FichaComputoFormulario(
                f,
                [c](CrmFichaComputo x) { lanzar(c->guardarFichaComputo(std::move(x)), kOrigenPantallaHoja); },
                &c_.guardandoFicha);
        } else if (tipo == u"CAMARAS") {
            CrmFichaCamaras f = s.fichaCamaras.value_or(CrmFichaCamaras{});
            if (!s.fichaCamaras) f.idServicio = id;
            nuevo = new FichaCamarasFormulario(
                f,
                [c](CrmFichaCamaras x) { lanzar(c->guardarFichaCamaras(std::move(x)), kOrigenPantallaHoja); },
                &c_.guardandoFicha, sugerida);
        } else if (tipo == u"SOFTWARE") {
            CrmFichaSoftware f = s.fichaSoftware.value_or(CrmFichaSoftware{});
            if (!s.fichaSoftware) f.idServicio = id;
            nuevo = new FichaSoftwareFormulario(
                f,
                [c](CrmFichaSoftware x) {
                    lanzar(c->guardarFichaSoftware(std::move(x)), kOrigenPantallaHoja);
                },
                &c_.guardandoFicha);
        } else {
            CrmFichaCotizacion f = s.fichaCotizacion.value_or(CrmFichaCotizacion{});
            if (!s.fichaCotizacion) f.idServicio = id;
            // This form awaits the saving, so its callback returns a task instead of launching it.
            // The QPointer covers a call made after the controller is gone.
            QPointer<CrmServicioDetalleController> yo(c);
            nuevo = new FichaCotizacionFormulario(
                f,
                [yo](CrmFichaCotizacion x, bool silencioso) -> QCoro::Task<> {
                    // The caller will await whatever it gets, so a finished empty task is
                    // returned. The inner lambda has no captures and leaves nothing dangling when
                    // its temporary is destroyed.
                    if (!yo) return []() -> QCoro::Task<> { co_return; }();
                    return yo->guardarFichaCotizacion(std::move(x), silencioso);
                },
                &c_.guardandoFicha, sugerida, c);
        }
        // El nuevo entra antes de que el anterior se vaya: su puesta es la que queda.
        ficha_->addWidget(nuevo);
        if (formularioFicha_) delete formularioFicha_.data();
        formularioFicha_ = nuevo;
    }
    // Outside the identity check on purpose: gaining or losing the edit permission switches the
    // form on or off and keeps what was typed.
    formularioFicha_->setEnabled(c_.puedeEditarHoja());
}

void CrmServicioDetallePantalla::redibujarInforme_() {
    const CrmServicio s = *c_.servicio.value();
    const bool editable = c_.puedeEditarHoja();
    // With sheet 42 and revision 3 the identity is "informe-42-3". Typing does not change it, so
    // the editor stays put. Code that replaces the report from outside must raise revisionInforme,
    // because here the editor receives its text only when it is built.
    const QString identidad =
        QStringLiteral("informe-%1-%2").arg(s.idServicio.value_or(0)).arg(c_.revisionInforme.value());
    // También se rehace al cambiar quién puede editar: la cinta y el foco solo van cuando se
    // puede, y el texto vive en el controlador.
    if (identidad != identidadInforme_ || editable != informeEditable_ || !editorInforme_) {
        identidadInforme_ = identidad;
        informeEditable_ = editable;
        DescripcionArticuloEditor::Opciones o;
        // Taken from the control and not from the saved sheet, so a rebuild caused by a permission
        // change keeps the unsaved text.
        o.htmlInicial = c_.informeCtrl.value();
        o.altura = 280;
        o.mostrarPestanaHtml = true;
        CrmServicioDetalleController* c = &c_;
        o.alCambiar = [c](const QString& html) { c->actualizarInformeHtml(html); };
        // In read-only mode neither saving callback is set, and no save can start from the editor.
        if (editable) {
            o.textoGuardar = QStringLiteral("Guardar informe");
            QPointer<CrmServicioDetalleController> yo(c);
            o.alGuardar = [yo]() -> QCoro::Task<> {
                // Same arrangement as in the quotation form: the ribbon awaits the task, and an
                // empty one answers if the controller no longer exists.
                if (!yo) return []() -> QCoro::Task<> { co_return; }();
                return yo->guardarInformeDesdeCinta();
            };
            o.alPerderFoco = [yo] {
                if (yo) lanzar(yo->alPerderFocoEditorInforme(), kOrigenPantallaHoja);
            };
        }
        auto* editor = new DescripcionArticuloEditor(o);
        editor->setObjectName(QStringLiteral("editorInforme"));
        // The new editor is inserted before the old one is deleted, and the member then points to
        // the new one.
        informe_->addWidget(editor);
        if (editorInforme_) delete editorInforme_.data();
        editorInforme_ = editor;
    }
    // Disables the whole card, so the observations field follows the same permission as the
    // editor.
    trabajo_->setEnabled(editable);
    notaInforme_->setText(
        editable ? QStringLiteral(u"Puedes escribir con formato sin perder el foco · se guarda al salir "
                                  u"del editor, con la cinta, o al abrir documento")
                 : QStringLiteral("Solo lectura"));
    notaObservaciones_->setText(editable
                                    ? QStringLiteral(u"Se guarda al salir del campo · Enter = nueva línea")
                                    : QStringLiteral("Solo lectura"));
}

void CrmServicioDetallePantalla::redibujarEvidencias_() {
    const CrmServicio s = *c_.servicio.value();
    // The text and the strip exclude each other: exactly one of them shows, depending on whether
    // there are photos.
    sinFotos_->setHidden(!s.evidencias.isEmpty());
    evidencias_->setHidden(s.evidencias.isEmpty());
    modeloEvidencias_->reemplazar(s.evidencias);
    botonesFoto_->setHidden(!c_.puedeEditarHoja());
}

void CrmServicioDetallePantalla::redibujarMateriales_() {
    const CrmServicio s = *c_.servicio.value();
    const bool editable = c_.puedeEditarHoja();
    const bool ventas = c_.puedeCrearDocumentoVenta();
    tituloMateriales_->setCursor(editable && ventas ? Qt::PointingHandCursor : Qt::ArrowCursor);
    sinMateriales_->setHidden(!s.materiales.isEmpty());
    materiales_->setHidden(s.materiales.isEmpty());
    totalMateriales_->setHidden(s.materiales.isEmpty());
    // Set before the rows are replaced, so they are painted with the bin in its right state. The
    // delegate also reads it to decide whether a click deletes.
    delegadoMateriales_->habilitado = editable;
    modeloMateriales_->reemplazar(s.materiales);
    // Must come after reemplazar, because the height is computed from the number of rows in the
    // model.
    materiales_->ajustar();
    // Adds the unformatted products: 2 at 150 plus 1.5 at 100 gives 450, formatted once at the
    // end.
    double total = 0;
    for (const auto& m : s.materiales)
        total += m.cantidad * m.precioUnitario;
    textoTotalMateriales_->setText(QStringLiteral("Total materiales: ") + formatoMoneda(total));

    vaciar(documentos_);
    const auto docs = s.documentosEfectivos();
    if (docs.isEmpty()) {
        auto* l = etiqueta(QStringLiteral("Sin documentos vinculados"), "cuerpoPequeno");
        l->setObjectName(QStringLiteral("sinDocumentos"));
        documentos_->addWidget(l);
    } else {
        documentos_->addWidget(etiqueta(QStringLiteral("Documentos vinculados"), "tituloPequeno"));
        // On a closed sheet a document opens as a PDF, which needs no sales permission. On an open
        // sheet it leads to the editor, so the permission is required.
        const bool abre = s.estaCerrada() || ventas;
        for (int i = 0; i < docs.size(); ++i) {
            // Copied because the callbacks below keep it beyond this pass, when docs no longer
            // exists.
            const CrmDocumentoVinculado d = docs.at(i);
            auto* fila = new QWidget;
            fila->setObjectName(QStringLiteral("documentoVinculado%1").arg(i));
            auto* h = new QHBoxLayout(fila);
            h->setContentsMargins(0, 0, 0, 0);
            auto* ic = new QLabel;
            ic->setPixmap(
                iconoMaterial(QStringLiteral("description"), AppTheme::actual().colores.onSurfaceVariant, 20)
                    .pixmap(20, 20));
            h->addWidget(ic);
            auto* abrir = boton(d.etiqueta(), "abrirDocumento", "texto");
            abrir->setEnabled(abre);
            // Passing the id as the preferred one skips the choice among documents, as the user
            // has already pointed at one.
            connect(abrir, &QPushButton::clicked, this, [this, id = d.idVenta] {
                lanzar(c_.abrirDocumentoMateriales(false, id), kOrigenPantallaHoja);
            });
            h->addWidget(abrir, 1, Qt::AlignLeft);
            if (editable) {
                auto* quitar = new BotonIcono(QStringLiteral("link_off"), QStringLiteral("Desvincular"),
                                              QStringLiteral("desvincularDocumento"));
                connect(quitar, &QToolButton::clicked, this,
                        [this, d] { lanzar(c_.desvincularDocumento(d), kOrigenPantallaHoja); });
                h->addWidget(quitar);
            }
            documentos_->addWidget(fila);
        }
    }
    cerradaMateriales_->setHidden(!s.estaCerrada());
    // The three buttons need both permissions, so they are hidden as a group instead of one by
    // one.
    botonesMateriales_->setHidden(!(editable && ventas));
    documentoMateriales_->setText(hojaTrabajoEsCotizacion(s.tipo) ? QStringLiteral("Cotizacion")
                                                                  : QStringLiteral("Documento"));
}

void CrmServicioDetallePantalla::redibujarFirmas_() {
    const CrmServicio s = *c_.servicio.value();
    const bool editable = c_.puedeEditarHoja();
    const bool cotizacion = hojaTrabajoEsCotizacion(s.tipo);
    // A quotation carries no signatures, so both cards go away. The technician's is hidden from
    // administrators too.
    tarjetaFirmaCliente_->setHidden(cotizacion);
    tarjetaFirmaTecnico_->setHidden(cotizacion || c_.esAdministrador.value());
    usarCliente_->setEnabled(editable);
    capturarCliente_->setEnabled(editable);
    capturarTecnico_->setEnabled(editable);
    capturarCliente_->setText(s.tieneFirmaCliente() ? QStringLiteral("Reemplazar firma cliente")
                                                    : QStringLiteral("Capturar firma cliente"));
    capturarTecnico_->setText(s.tieneFirmaTecnico() ? QStringLiteral(u"Reemplazar firma técnico")
                                                    : QStringLiteral(u"Capturar firma técnico"));
    // Shared by both signatures. actual remembers the last address asked for, so redraws with the
    // same one do not download the image again.
    const auto firma = [](QLabel* destino, QString& actual, const QString& url) {
        const QString u = url.trimmed();
        destino->setHidden(u.isEmpty());
        if (u == actual) return;
        // Noted before the download starts, so a redraw during it returns at the comparison above.
        // The old image and its broken mark are cleared, so neither is left under the new address.
        actual = u;
        destino->clear();
        destino->setProperty("rota", false);
        if (!u.isEmpty()) lanzar(cargarFirmaEn(*destino, u), kOrigenPantallaHoja);
    };
    if (!cotizacion) {
        firma(firmaCliente_, urlFirmaCliente_, s.firmaClienteUrl);
        // A hidden card downloads nothing, and its remembered address is not touched, so the image
        // is requested if the card is shown later.
        if (!c_.esAdministrador.value()) firma(firmaTecnico_, urlFirmaTecnico_, s.firmaTecnicoUrl);
    }
}

void CrmServicioDetallePantalla::redibujarFinalizar_() {
    const CrmServicio s = *c_.servicio.value();
    const bool editable = c_.puedeEditarHoja();
    if (s.estaCerrada()) {
        estadoFinal_->setText(QStringLiteral("Hoja cerrada: solo lectura hasta reabrir"));
        botonFinal_->setText(QStringLiteral("Reabrir hoja"));
        botonFinal_->setIcon(
            iconoMaterial(QStringLiteral("lock_open"), AppTheme::actual().colores.onPrimary, 18));
        // Reopening must be possible although a closed sheet is read-only, so the button is shown
        // regardless of editable. The early return keeps the last line from hiding it again.
        botonFinal_->show();
        return;
    }
    // When another user has the sheet, the name takes the place of the help about automatic
    // saving.
    if (!c_.bloqueadaPor.value().isEmpty()) {
        estadoFinal_->setText(QStringLiteral(u"La está usando ") + c_.bloqueadaPor.value());
    } else {
        estadoFinal_->setText(QStringLiteral(
            "Los textos se guardan solos al salir de cada campo. Cerrar hoja pide confirmación."));
    }
    botonFinal_->setText(QStringLiteral("Cerrar hoja"));
    botonFinal_->setIcon(iconoMaterial(QStringLiteral("check"), AppTheme::actual().colores.onPrimary, 18));
    // On an open sheet the button means closing, and it appears only to whoever can edit.
    botonFinal_->setVisible(editable);
}

} // namespace nuvra
