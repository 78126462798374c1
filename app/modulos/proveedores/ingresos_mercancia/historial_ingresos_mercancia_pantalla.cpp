/*
 * Builds the receipt list screen and the receipt detail screen on top of their controllers. Both
 * construct their fixed frame once and leave the changing part to reactive blocks that read the
 * controller's properties: the list refills its model and picks a page, while the detail empties
 * its column and builds it again. User actions go the other way, through callbacks that hold a
 * QPointer to the controller and either call it directly or launch one of its coroutines. Whether
 * costs appear depends on the same permission check in both screens, read each time the content is
 * refreshed.
 */
#include "modulos/proveedores/ingresos_mercancia/historial_ingresos_mercancia_pantalla.h"

#include "core/formato/formato_cantidad.h"
#include "core/formato/formato_moneda.h"
#include "core/network/url_helpers.h"
#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/app_responsive_page_body.h"
#include "core/ui/app_titulo_appbar.h"
#include "core/ui/boton_icono.h"
#include "core/ui/fila_ajustable.h"
#include "core/ui/indicador_circular.h"
#include "core/ui/modelo_lista.h"
#include "core/ui/recarga_con_rueda.h"
#include "marco/lanzar.h"
#include "marco/reactivo.h"
#include "marco/registro.h"
#include "models/ingreso_mercancia.h"
#include "modulos/almacen/compartido/piezas_almacen.h"
#include "modulos/proveedores/ingresos_mercancia/historial_ingresos_mercancia_controller.h"
#include "modulos/proveedores/ingresos_mercancia/ingreso_mercancia_controller.h"
#include "modulos/proveedores/ingresos_mercancia/piezas_ingreso.h"

#include <QBuffer>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace nuvra {


namespace {

const QString kOrigenPantallaHistorial = QStringLiteral("HistorialIngresosPantalla");

enum RolIngreso { RolSubtituloIngreso = Qt::UserRole + 1, RolIdIngreso };

// Turns each receipt into the texts and the id that the delegate and the click handler ask for by
// role. verCostos is a plain field that notifies nobody, so it must be set before the rows are
// replaced.
class ModeloHistorialIngresos : public ModeloLista<IngresoMercanciaResumenItem> {
public:
    using ModeloLista::ModeloLista;
    bool verCostos = false;

protected:
    QVariant dato(const IngresoMercanciaResumenItem& r, int rol) const override {
        switch (rol) {
        case Qt::DisplayRole:
        // Screen readers get the same "#id - supplier" text that is painted as the title.
        case Qt::AccessibleTextRole:
            return QStringLiteral("#") + QString::number(r.idIngresoMercancia) + QStringLiteral(" - ") +
                   r.nombreProveedor;
        case RolSubtituloIngreso:
            return subtituloIngresoHistorial(r, verCostos);
        case RolIdIngreso:
            return r.idIngresoMercancia;
        default:
            return {};
        }
    }
};

// Paints each receipt as a card with a one-line title, a wrapped subtitle and a chevron. sizeHint
// and paint compute the same geometry separately, so a change to a margin, font or gap in one must
// be repeated in the other or the text will be cut.
class DelegadoHistorialIngreso : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    static constexpr int kAire = 6;

    QSize sizeHint(const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        const auto& t = AppTheme::actual();
        // Text width left after the two 12 px margins and the 32 px taken by the chevron (24) and
        // its gap (8). A row 400 px wide leaves 344, the same width paint obtains. The floor of 80
        // avoids a zero or negative width when the view has not been laid out yet.
        const int ancho = std::max(80, o.rect.width() - 12 - 12 - 32);
        // The height of 10000 is only a generous limit: boundingRect returns the height the
        // wrapped text really takes.
        const QRect d = QFontMetrics(t.fuente(RolTexto::cuerpoPequeno))
                            .boundingRect(0, 0, ancho, 10000, Qt::TextWordWrap, i.data(RolSubtituloIngreso).toString());
        // Top margin, title line, gap of 4, subtitle and bottom margin, plus kAire, which paint
        // leaves blank below the card.
        return {o.rect.width(), 12 + QFontMetrics(t.fuente(RolTexto::tituloPequeno)).lineSpacing() + 4 + d.height() + 12 +
                                    kAire};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        const auto& t = AppTheme::actual();
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        // Rows touch each other in the view, so the separation between cards comes from shortening
        // the card by kAire at the bottom.
        const QRect tarjeta = o.rect.adjusted(0, 0, 0, -kAire);
        pintarTarjetaDeLista(p, tarjeta, o.state.testFlag(QStyle::State_HasFocus));
        const QRect dentro = tarjeta.adjusted(12, 12, -12, -12);
        // QRect::right() is left + width - 1, hence the + 1 that makes the 24 px icon end exactly
        // at the inner edge.
        const QRect chevron(dentro.right() - 24 + 1, dentro.center().y() - 12, 24, 24);
        iconoMaterial(QStringLiteral("chevron_right"), t.colores.onSurfaceVariant, 24).paint(p, chevron);
        const int ancho = chevron.left() - 8 - dentro.left();
        p->setFont(t.fuente(RolTexto::tituloPequeno));
        p->setPen(t.colores.onSurface);
        const QFontMetrics ft(p->font());
        // The title is elided because sizeHint reserves a single line for it; the subtitle below
        // may wrap because its wrapped height was measured.
        p->drawText(QRect(dentro.left(), dentro.top(), ancho, ft.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter,
                    ft.elidedText(i.data(Qt::DisplayRole).toString(), Qt::ElideRight, ancho));
        p->setFont(t.fuente(RolTexto::cuerpoPequeno));
        p->setPen(t.colores.onSurfaceVariant);
        p->drawText(QRect(dentro.left(), dentro.top() + ft.lineSpacing() + 4, ancho, dentro.height()),
                    Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, i.data(RolSubtituloIngreso).toString());
        p->restore();
    }
};

// Returns the card and, through v, the layout where the caller adds its rows. The layout belongs
// to the frame, so the caller must not delete it, and v must point to a real variable because it
// is written without a check.
QFrame* tarjetaDetalle(const QString& nombre, QVBoxLayout** v) {
    auto* f = piezas_almacen::tarjeta(nombre);
    *v = new QVBoxLayout(f);
    (*v)->setContentsMargins(14, 12, 14, 12);
    (*v)->setSpacing(4);
    return f;
}

// Una píldora: icono opcional de 13 y texto de 11 seminegrita.
QLabel* pildoraIngreso(const QString& texto, const QColor& color, const QString& icono, const QString& nombre) {
    auto* l = new QLabel;
    l->setObjectName(nombre);
    QString html;
    if (!icono.isEmpty()) {
        // El icono va como imagen en línea para que texto e icono no se separen.
        const QPixmap px = iconoMaterial(icono, color, 13).pixmap(13, 13);
        QByteArray bytes;
        // The PNG is written to memory and embedded as base64, so the label needs neither a file
        // nor a registered resource for its icon.
        QBuffer b(&bytes);
        b.open(QIODevice::WriteOnly);
        px.save(&b, "PNG");
        html = QStringLiteral("<img src=\"data:image/png;base64,") + QString::fromLatin1(bytes.toBase64()) +
               QStringLiteral("\" width=13 height=13>&nbsp;");
    }
    l->setTextFormat(Qt::RichText);
    // The label is rich text, so the content is escaped: a SKU such as "A<B" would otherwise be
    // read as markup. The nowrap span keeps the pill on one line.
    l->setText(html + QStringLiteral("<span style=\"white-space:nowrap\">") + texto.toHtmlEscaped() +
               QStringLiteral("</span>"));
    // The label's own text is HTML, so assistive tools are given the plain text instead.
    l->setAccessibleName(texto);
    QColor fondo = color;
    // The background is the text colour at 12% opacity. It has to be written with HexArgb below,
    // since the plain name() drops the alpha and would give a solid background of the same colour
    // as the text.
    fondo.setAlphaF(0.12f);
    l->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: 10px; padding: 2px 8px; "
                                    "font-size: 11pt; font-weight: 600; }")
                         .arg(color.name(), fondo.name(QColor::HexArgb)));
    return l;
}

} // namespace

// Always gives three lines: date, reference ("-" when empty) and pieces. The cost joins the third
// line instead of adding a fourth, so rows keep the same number of logical lines with or without
// permission to see it.
QString subtituloIngresoHistorial(const IngresoMercanciaResumenItem& r, bool verCostos) {
    QString piezas = QStringLiteral("Piezas: ") + QString::number(r.totalPiezas);
    if (verCostos) piezas += QStringLiteral(" | Total costo: ") + formatoMoneda(r.totalCosto);
    return QStringLiteral("Fecha: ") + fechaTextoIngreso(r.fechaIngreso) + QLatin1Char('\n') +
           QStringLiteral("Referencia: ") + (r.referencia.isEmpty() ? QStringLiteral("-") : r.referencia) +
           QLatin1Char('\n') + piezas;
}

HistorialIngresosMercanciaPantalla::HistorialIngresosMercanciaPantalla(QWidget* parent)
    : QWidget(parent)
    , c_(&buscar<HistorialIngresosMercanciaController>()) {
    setObjectName(QStringLiteral("historialIngresosPantalla"));
    // The callbacks copy this QPointer, so a click that arrives after the controller is gone does
    // nothing.
    QPointer<HistorialIngresosMercanciaController> c = c_;
    auto* volver = piezas_almacen::botonVolver(this, [c] {
        if (c) c->regresar();
    });
    auto* nuevo = new BotonIcono(QStringLiteral("add_box"), QStringLiteral("Nuevo ingreso"), QStringLiteral("btnNuevoIngreso"));
    connect(nuevo, &QToolButton::clicked, this, [c] {
        if (c) c->abrirNuevoIngreso();
    });
    auto* recargar = new BotonIcono(QStringLiteral("refresh"), QStringLiteral("Recargar"), QStringLiteral("btnRecargar"));
    connect(recargar, &QToolButton::clicked, this, [c] {
        if (c) lanzar(c->cargarHistorial(), kOrigenPantallaHistorial);
    });
    AppTituloAppbar::Opciones barra;
    barra.botonInicial = volver;
    barra.acciones = {nuevo, recargar};
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);
    raiz->addWidget(new AppTituloAppbar(QStringLiteral("Historial de ingresos"), barra, this));

    // Holds three pages: loading, empty and list. The reactive block below chooses which one is
    // shown.
    auto* cuerpo = new QStackedWidget;
    cuerpo->setObjectName(QStringLiteral("cuerpoHistorialIngresos"));
    auto* cargando = paginaCargandoCentrada(QStringLiteral("cargandoHistorialIngresos"));
    cuerpo->addWidget(cargando);
    // The empty text sits inside a scroll area so that wheel reloading can be installed on it as
    // well as on the list.
    auto* vacio = new QScrollArea;
    vacio->setWidgetResizable(true);
    vacio->setFrameShape(QFrame::NoFrame);
    auto* textoVacio = piezas_almacen::etiqueta(QStringLiteral("No hay ingresos registrados"), QStringLiteral("vacioHistorialIngresos"),
                                "cuerpoMediano");
    textoVacio->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    textoVacio->setContentsMargins(0, 48, 0, 0);
    vacio->setWidget(textoVacio);
    cuerpo->addWidget(vacio);
    auto* modelo = new ModeloHistorialIngresos(this);
    lista_ = piezas_almacen::listaTarjetas(QStringLiteral("listaHistorialIngresos"), modelo, new DelegadoHistorialIngreso);
    lista_->setWordWrap(true);
    lista_->setResizeMode(QListView::Adjust);
    lista_->viewport()->setCursor(Qt::PointingHandCursor);
    // Lets eventFilter open a row from the keyboard; the mouse goes through the clicked signal.
    lista_->installEventFilter(this);
    connect(lista_, &QListView::clicked, this, [c](const QModelIndex& i) {
        if (c && i.isValid()) c->abrirDetalle(i.data(RolIdIngreso).toLongLong());
    });
    cuerpo->addWidget(lista_);
    const auto recargaRueda = [c] {
        // The wheel can fire many times in a row, so it is ignored while a load is running. The
        // reload button has no such check and relies on the load numbering in the controller.
        if (c && !c->cargando.value()) lanzar(c->cargarHistorial(), kOrigenPantallaHistorial);
    };
    instalarRecargaConRueda(lista_, recargaRueda);
    instalarRecargaConRueda(vacio, recargaRueda);
    parteReactiva(cuerpo, [c, cuerpo, cargando, vacio, modelo, this] {
        if (!c) return;
        const auto lista = c->ingresos.value();
        // Set before reemplazar so that the new rows are measured and painted with the right
        // subtitle; the permission is read again on every refresh.
        modelo->verCostos = IngresoMercanciaController::verPrecioCompra();
        modelo->reemplazar(lista);
        // The loading page appears only when there are no rows. With rows present the list stays
        // visible during a reload, and the small spinner above it shows the activity.
        if (lista.isEmpty())
            cuerpo->setCurrentWidget(c->cargando.value() ? cargando : static_cast<QWidget*>(vacio));
        else
            cuerpo->setCurrentWidget(lista_);
    });
    // Recargando con renglones ya en pantalla: el giro arriba de la lista.
    auto* giro = new IndicadorCircular(20, 2);
    giro->setObjectName(QStringLiteral("recargandoHistorialIngresos"));
    auto* conGiro = new QWidget;
    auto* vg = new QVBoxLayout(conGiro);
    vg->setContentsMargins(12, 12, 12, 0);
    vg->addWidget(giro, 0, Qt::AlignHCenter);
    vg->addWidget(cuerpo, 1);
    parteReactiva(giro, [c, giro] {
        // Exact complement of the loading page: with an empty list the large indicator is used, so
        // the two are never wanted at once.
        if (c) giro->setVisible(c->cargando.value() && !c->ingresos.value().isEmpty());
    });
    raiz->addWidget(new AppResponsivePageBody(
                        QStringLiteral("Movimientos de entrada"),
                        QStringLiteral(u"Consulta todos los ingresos de mercancía, con totales por movimiento y acceso a detalle."),
                        conGiro, 920, true),
                    1);
}

bool HistorialIngresosMercanciaPantalla::eventFilter(QObject* o, QEvent* e) {
    // A negative result means the event is not a row chosen with Enter, and it goes on to the base
    // class.
    const int fila = filaElegidaConEnter(lista_, o, e);
    if (fila >= 0 && c_) {
        // The row number indexes the same list the model was filled from, so both must keep the
        // same order. QList::value returns a default item instead of failing if the row is out of
        // range.
        c_->abrirDetalle(c_->ingresos.value().value(fila).idIngresoMercancia);
        return true;
    }
    return QWidget::eventFilter(o, e);
}

DetalleIngresoMercanciaPantalla::DetalleIngresoMercanciaPantalla(QWidget* parent)
    : QWidget(parent)
    , c_(&buscar<DetalleIngresoMercanciaController>()) {
    setObjectName(QStringLiteral("detalleIngresoPantalla"));
    QPointer<DetalleIngresoMercanciaController> c = c_;
    auto* volver = piezas_almacen::botonVolver(this, [c] {
        if (c) c->regresar();
    });
    QList<QWidget*> acciones;
    // The permission is checked once, at construction: without it the button is never created, and
    // a later change is not noticed by this screen.
    if (IngresoMercanciaController::puedeImprimirEtiquetas()) {
        etiquetas_ = new BotonIcono(QStringLiteral("qr_code"), QStringLiteral("Imprimir etiquetas"),
                                    QStringLiteral("btnImprimirEtiquetas"));
        connect(etiquetas_, &QToolButton::clicked, this, [c] {
            if (c) lanzar(c->reimprimirEtiquetas(), kOrigenPantallaHistorial);
        });
        parteReactiva(etiquetas_, [c, this] {
            // Needs a loaded detail and no print in progress. A receipt without lines still leaves
            // the button enabled, and reimprimirEtiquetas then returns without doing anything.
            if (c) etiquetas_->setEnabled(!c->imprimiendoEtiquetas.value() && c->detalle.value().has_value());
        });
        acciones << etiquetas_;
    }
    auto* historial = new BotonIcono(QStringLiteral("history"), QStringLiteral("Historial"), QStringLiteral("btnHistorial"));
    connect(historial, &QToolButton::clicked, this, [c] {
        if (c) c->abrirHistorial();
    });
    auto* recargar = new BotonIcono(QStringLiteral("refresh"), QStringLiteral("Recargar"), QStringLiteral("btnRecargar"));
    connect(recargar, &QToolButton::clicked, this, [c] {
        if (c) lanzar(c->cargarDetalle(), kOrigenPantallaHistorial);
    });
    acciones << historial << recargar;
    AppTituloAppbar::Opciones barra;
    barra.botonInicial = volver;
    barra.acciones = acciones;
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);
    raiz->addWidget(new AppTituloAppbar(QStringLiteral("Detalle de ingreso"), barra, this));

    auto* desplazable = new QScrollArea;
    desplazable->setObjectName(QStringLiteral("desplazableDetalleIngreso"));
    desplazable->setWidgetResizable(true);
    desplazable->setFrameShape(QFrame::NoFrame);
    desplazable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* columna = new QWidget;
    auto* v = new QVBoxLayout(columna);
    v->setContentsMargins(16, 16, 16, 24);
    v->setSpacing(10);
    desplazable->setWidget(columna);
    // The whole column is rebuilt on a refresh, so no widget inside it may be kept by pointer
    // outside construir_.
    parteReactiva(columna, [this, v] { construir_(v); });
    raiz->addWidget(new AppResponsivePageBody(
                        QStringLiteral("Detalle completo del ingreso"),
                        QStringLiteral(u"Revisa encabezado, líneas y el impacto de stock (antes/después) por cada artículo."),
                        desplazable, 920, true),
                    1);
}

// Draws the column from the controller's current state: loading, nothing to show, or header,
// documents and lines. It must start by emptying the layout, or every refresh would append a
// second copy below the first.
void DetalleIngresoMercanciaPantalla::construir_(QVBoxLayout* v) {
    piezas_almacen::vaciar(v);
    QPointer<DetalleIngresoMercanciaController> c = c_;
    if (!c) return;
    const auto d = c->detalle.value();
    const bool cargando = c->cargando.value();
    // Tested before cargando on purpose of order: a reload with a detail already held keeps
    // showing it instead of going back to the spinner.
    if (!d) {
        if (cargando) {
            v->addWidget(paginaCargandoCentrada(QStringLiteral("cargandoDetalleIngreso")), 1);
        } else {
            auto* vacio = piezas_almacen::etiqueta(QStringLiteral(u"No hay información para mostrar"),
                                   QStringLiteral("vacioDetalleIngreso"), "cuerpoMediano");
            vacio->setAlignment(Qt::AlignCenter);
            v->addWidget(vacio, 1);
        }
        return;
    }
    const bool verCostos = IngresoMercanciaController::verPrecioCompra();
    const auto& col = AppTheme::actual().colores;
    // Filled in by tarjetaDetalle. renglon captures it by reference and appends to it, so the
    // order of the calls below is the order on screen.
    QVBoxLayout* e = nullptr;
    auto* encabezado = tarjetaDetalle(QStringLiteral("encabezadoIngreso"), &e);
    auto* titulo = piezas_almacen::etiqueta(QStringLiteral("Ingreso #") + QString::number(d->idIngresoMercancia),
                            QStringLiteral("tituloIngreso"), "tituloMediano");
    titulo->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; font-size: 16pt; }"));
    e->addWidget(titulo);
    e->addSpacing(6);
    const auto renglon = [&](const QString& texto, const QString& nombre, const char* rol = "cuerpoMediano") {
        auto* l = piezas_almacen::etiqueta(texto, nombre, rol);
        e->addWidget(l);
        return l;
    };
    renglon(QStringLiteral("Proveedor: ") + d->nombreProveedor, QStringLiteral("proveedorIngreso"));
    renglon(QStringLiteral("Fecha: ") + fechaTextoIngreso(d->fechaIngreso), QStringLiteral("fechaIngreso"));
    renglon(QStringLiteral("Referencia: ") + (d->referencia.isEmpty() ? QStringLiteral("-") : d->referencia),
            QStringLiteral("referenciaIngreso"));
    renglon(QStringLiteral("Observaciones: ") + (d->observaciones.isEmpty() ? QStringLiteral("-") : d->observaciones),
            QStringLiteral("observacionesIngreso"));
    if (!d->folioProveedor.isEmpty())
        renglon(QStringLiteral("Folio proveedor: ") + d->folioProveedor, QStringLiteral("folioIngreso"));
    if (!d->uuidCfdi.isEmpty()) {
        auto* uuid = renglon(QStringLiteral("UUID: ") + d->uuidCfdi, QStringLiteral("uuidIngreso"), "cuerpoPequeno");
        uuid->setWordWrap(true);
    }
    e->addSpacing(6);
    renglon(QStringLiteral("Total piezas: ") + QString::number(d->totalPiezas), QStringLiteral("totalPiezasIngreso"));
    if (verCostos)
        renglon(QStringLiteral("Total costo: ") + formatoMoneda(d->totalCosto), QStringLiteral("totalCostoIngreso"));
    // Someone who cannot see costs still learns that the purchase was on credit, but without the
    // amount.
    if (d->aCredito)
        renglon(verCostos ? QStringLiteral(u"Compra a crédito: ") + formatoMoneda(d->montoCredito)
                          : QStringLiteral(u"Compra a crédito"),
                QStringLiteral("creditoIngreso"));
    v->addWidget(encabezado);

    if (!d->documentos.isEmpty()) {
        v->addWidget(piezas_almacen::etiqueta(QStringLiteral("Documentos"), QStringLiteral("tituloDocumentos"), "tituloPequeno"));
        for (const auto& doc : d->documentos) {
            // May come out empty, in which case the tile is still listed but shows the normal
            // cursor and ignores clicks.
            const QString direccion = urlDocumentoIngresoVisible(doc.accessUrl, doc.rutaProxyWeb.value_or(QString()));
            auto* tile = new RenglonTocableIngreso(QStringLiteral("documentoIngreso"));
            tile->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 0; border: 1px solid %1; "
                                               "border-radius: 12px; background: %2; }")
                                    .arg(col.outlineVariant.name(), col.surface.name()));
            tile->setCursor(direccion.isEmpty() ? Qt::ArrowCursor : Qt::PointingHandCursor);
            auto* h = new QHBoxLayout(tile);
            h->setContentsMargins(12, 8, 12, 8);
            h->setSpacing(12);
            const QString mime = doc.mimeType.toLower();
            // Chosen from the lowercased MIME type: "image/png" gives the picture icon,
            // "application/pdf" the PDF one, and anything else, such as "text/xml", the code icon.
            const QString icono = mime.startsWith(QStringLiteral("image/")) ? QStringLiteral("image")
                                  : mime.contains(QStringLiteral("pdf"))    ? QStringLiteral("picture_as_pdf")
                                                                            : QStringLiteral("code");
            auto* foto = new QLabel;
            foto->setFixedSize(44, 44);
            QPointer<QLabel> fp = foto;
            // Only images pass their address to the thumbnail; for other documents it is empty and
            // the icon stands in for the picture.
            const QString fotoUrl = doc.esImagen() ? direccion : QString();
            // Handed to miniaturaIngreso as a callback for repainting the label. The column can be
            // rebuilt in the meantime, so the label is held by QPointer. The call inside passes an
            // empty callback, so a repaint does not ask for another one.
            const auto pintar = [fp, fotoUrl, icono] {
                if (fp) fp->setPixmap(miniaturaIngreso(fotoUrl, 44, fp->devicePixelRatioF(), fp, {}, icono));
            };
            foto->setPixmap(miniaturaIngreso(fotoUrl, 44, foto->devicePixelRatioF(), foto, pintar, icono));
            h->addWidget(foto);
            auto* textos = new QVBoxLayout;
            textos->setSpacing(0);
            // A document without a name is shown by its resource id, for example "Documento 7".
            const QString nombre =
                doc.nombre.isEmpty() ? QStringLiteral("Documento ") + QString::number(doc.idRecurso) : doc.nombre;
            auto* n = piezas_almacen::etiqueta(nombre, QStringLiteral("nombreDocumento"), "tituloPequeno", false);
            n->setMinimumWidth(40);
            textos->addWidget(n);
            textos->addWidget(piezas_almacen::etiqueta(doc.mimeType, QStringLiteral("tipoDocumento"), "cuerpoPequeno"));
            h->addLayout(textos, 1);
            auto* abrir = new QLabel;
            abrir->setPixmap(iconoMaterial(QStringLiteral("open_in_new"), col.onSurfaceVariant, 20).pixmap(20, 20));
            h->addWidget(abrir);
            tile->listo();
            // The address is captured by value because doc belongs to the local copy of the
            // detail, which is gone when this method returns. Using tile as context ends the
            // connection with it.
            QObject::connect(tile, &QPushButton::clicked, tile, [direccion] {
                if (!direccion.isEmpty()) DetalleIngresoMercanciaController::abrirDocumento(direccion);
            });
            v->addWidget(tile);
        }
    }

    v->addWidget(piezas_almacen::etiqueta(QStringLiteral(u"Líneas"), QStringLiteral("tituloLineas"), "tituloPequeno"));
    const QColor verde(0x38, 0x8E, 0x3C);
    const QColor rojo(0xD3, 0x2F, 0x2F);
    for (const auto& l : d->lineas) {
        QVBoxLayout* vl = nullptr;
        auto* card = tarjetaDetalle(QStringLiteral("lineaIngresoDetalle"), &vl);
        auto* fila = new QHBoxLayout;
        fila->setSpacing(12);
        auto* foto = new QLabel;
        foto->setFixedSize(56, 56);
        QPointer<QLabel> fp = foto;
        const QString fotoUrl = l.imagenUrl.value_or(QString());
        const auto pintar = [fp, fotoUrl] {
            if (fp) fp->setPixmap(miniaturaIngreso(fotoUrl, 56, fp->devicePixelRatioF(), fp, {}));
        };
        foto->setPixmap(miniaturaIngreso(fotoUrl, 56, foto->devicePixelRatioF(), foto, pintar));
        fila->addWidget(foto, 0, Qt::AlignTop);
        auto* derecha = new QVBoxLayout;
        derecha->setSpacing(4);
        auto* arriba = new QHBoxLayout;
        // A blank SKU gets no pill; the stretch after it keeps the total against the right edge
        // either way.
        if (!l.sku.trimmed().isEmpty()) arriba->addWidget(pildoraIngreso(l.sku.trimmed(), col.primary, {}, QStringLiteral("skuLinea")));
        arriba->addStretch(1);
        if (verCostos) {
            auto* total = piezas_almacen::etiqueta(formatoMoneda(l.costoCompraTotal), QStringLiteral("totalLineaDetalle"), "tituloPequeno", false);
            total->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; }"));
            arriba->addWidget(total);
        }
        derecha->addLayout(arriba);
        // A line with a blank title falls back to its SKU.
        auto* nombre = piezas_almacen::etiqueta(l.titulo.trimmed().isEmpty() ? l.sku : l.titulo.trimmed(),
                                QStringLiteral("tituloLineaDetalle"), "tituloPequeno");
        nombre->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; }"));
        // Limits the title to about two lines of its font plus 4 px, so a long name cannot stretch
        // the card; the rest is cut off.
        nombre->setMaximumHeight(nombre->fontMetrics().lineSpacing() * 2 + 4);
        derecha->addWidget(nombre);
        auto* contenedorPildoras = new QWidget;
        auto* pildoras = new FilaAjustable(contenedorPildoras, 6, Qt::AlignLeft);
        pildoras->addWidget(pildoraIngreso(QStringLiteral("Cant: ") + formatoCantidadStock(l.cantidad), col.primary,
                                    QStringLiteral("add_box"), QStringLiteral("cantidadLineaDetalle")));
        if (verCostos)
            pildoras->addWidget(pildoraIngreso(QStringLiteral("Costo: ") + formatoMoneda(l.costoCompraUnitario), col.primary,
                                        QStringLiteral("sell"), QStringLiteral("costoLineaDetalle")));
        // Equal stock counts as rising: 5 → 5 is green with the upward icon, and only a real drop
        // such as 5 → 3 turns red.
        const bool sube = l.stockDespues >= l.stockAntes;
        pildoras->addWidget(pildoraIngreso(QStringLiteral("Stock: ") + formatoCantidadStock(l.stockAntes) +
                                        QStringLiteral(u" → ") + formatoCantidadStock(l.stockDespues),
                                    sube ? verde : rojo, sube ? QStringLiteral("trending_up") : QStringLiteral("trending_down"),
                                    QStringLiteral("stockLineaDetalle")));
        pildoras->setContentsMargins(0, 0, 0, 0);
        derecha->addWidget(contenedorPildoras);
        if (!l.notaLinea.trimmed().isEmpty()) {
            auto* nota = piezas_almacen::etiqueta(QStringLiteral("Nota: ") + l.notaLinea.trimmed(), QStringLiteral("notaLineaDetalle"),
                                  "cuerpoPequeno");
            nota->setStyleSheet(QStringLiteral("QLabel { font-style: italic; }"));
            derecha->addWidget(nota);
        }
        fila->addLayout(derecha, 1);
        vl->addLayout(fila);
        v->addWidget(card);
    }
    v->addSpacing(24);
    // Absorbs the spare height, so a receipt with few lines keeps its cards at the top instead of
    // spreading them over the viewport.
    v->addStretch(1);
}

} // namespace nuvra
