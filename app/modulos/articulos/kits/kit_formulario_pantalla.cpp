/*
 * Draws the kit form and connects each control to its controller, without keeping kit data of its
 * own. Typed text goes to the controller's editable texts and button presses launch its
 * coroutines; in return, observers on its properties refresh the list, the suggestions, the busy
 * buttons and the loading page. Component rows are painted by a delegate that reads the controller
 * directly, and the touch zones share their geometry with that painting. Tapping a row opens a
 * sheet whose result, by its type, says whether to apply new values or go on to edit the article
 * in the catalog.
 */
#include "modulos/articulos/kits/kit_formulario_pantalla.h"

#include "core/formato/formato_moneda.h"
#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/app_textfield_redondeado.h"
#include "core/ui/app_titulo_appbar.h"
#include "core/ui/cmb_busqueda_clave_sat.h"
#include "core/ui/enlace_texto_editable.h"
#include "core/ui/indicador_circular.h"
#include "core/ui/layout_centrado.h"
#include "core/ui/modelo_lista.h"
#include "core/ui/ventana_overlay.h"
#include "marco/lanzar.h"
#include "marco/reactivo.h"
#include "marco/registro.h"
#include "modulos/articulos/crear_articulo_desde_busqueda.h"
#include "modulos/articulos/kits/kit_formulario_controller.h"
#include "modulos/articulos/kits/lista_lineas_formulario.h"
#include "modulos/articulos/kits/mini_foto_formulario.h"
#include "modulos/articulos/kits/piezas_formulario_kit.h"
#include "modulos/ventas/cobranza/cinta/hojas_chip_cinta.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QStackedLayout>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

namespace nuvra {

namespace {

const QString kOrigenKitPantalla = QStringLiteral("KitFormularioPantalla");

using piezas_kit::campoFormulario;

QLabel* tituloSeccionKit(const QString& texto) {
    auto* l = new QLabel(texto);
    l->setProperty("estiloTexto", QStringLiteral("tituloPequeno"));
    l->setWordWrap(true);
    return l;
}

// Dos controles en un renglón que se reparten el ancho: ninguno exige su ancho natural, así
// el formulario cabe en 420 px.
QHBoxLayout* ladoALado(QWidget* a, QWidget* b, int estirarA = 1, int estirarB = 1) {
    // Only these text fields get the lower minimum; other controls keep their own. Two of them
    // side by side ask for 80 + 10 + 80 = 170 px.
    for (QWidget* w : {a, b})
        if (qobject_cast<AppTextfieldRedondeado*>(w)) w->setMinimumWidth(80);
    auto* f = new QHBoxLayout;
    f->setSpacing(10);
    f->addWidget(a, estirarA);
    f->addWidget(b, estirarB);
    return f;
}

// Supplies the number of rows, a readable name and a stable key. The delegate takes everything
// else from the controller's list at the same row, so both lists must have the same order.
class ModeloComponentesKit : public ModeloLista<KitItem> {
public:
    using ModeloLista::ModeloLista;

protected:
    QVariant dato(const KitItem& k, int rol) const override {
        if (rol == Qt::DisplayRole) return k.nombreArticulo;
        // A key by article and not by row, such as "kit-linea-42", which stays with the component
        // when it is moved.
        if (rol == Qt::UserRole) return QStringLiteral("kit-linea-") + QString::number(k.idArticulo);
        return {};
    }
};

// Un componente: foto, nombre, "SKU … | $costo" con su insignia SAT, y abajo editar, menos,
// cantidad, más y el asa de reorden. Deslizado, deja ver la franja roja de quitar.
class DelegadoComponenteKit : public QStyledItemDelegate {
public:
    // Row height. The buttons start at 62 and measure 32, so they end at 94 and leave 10 px below
    // them.
    static constexpr int kAlto = 104;
    static constexpr int kBoton = 32;

    // The list is the parent and deletes the delegate. The controller is held by reference and is
    // read on each paint, so it must live as long as the list.
    DelegadoComponenteKit(ListaLineasFormulario* lista, KitFormularioController& c)
        : QStyledItemDelegate(lista)
        , lista_(lista)
        , c_(c) {}

    static QRect zonaBoton(const QSize& t, int desdeDerecha) {
        return {t.width() - 8 - (desdeDerecha + 1) * kBoton - desdeDerecha * 24, 62, kBoton, kBoton};
    }
    // Translates a point, relative to the row's corner, into the name of the button under it. In a
    // row 400 px wide, "editar" starts at x = 8, "menos" at 252, "mas" at 324 and "asa" at 360,
    // each 32 px wide. Outside them the result is empty. paint() repeats these rectangles, so a
    // change in one place has to be made in the other, or touches will miss what is drawn.
    static QString zonaEn(QPoint p, QSize t) {
        if (QRect(8, 62, kBoton, kBoton).contains(p)) return QStringLiteral("editar");
        if (QRect(t.width() - 8 - kBoton, 62, kBoton, kBoton).contains(p)) return QStringLiteral("asa");
        if (QRect(t.width() - 8 - 2 * kBoton - 4, 62, kBoton, kBoton).contains(p))
            return QStringLiteral("mas");
        if (QRect(t.width() - 8 - 3 * kBoton - 4 - 40, 62, kBoton, kBoton).contains(p))
            return QStringLiteral("menos");
        return {};
    }

    // The height is the same for every row and does not depend on the text; the width of 0 asks
    // for nothing.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {0, kAlto}; }

    // Paints from back to front: swipe strip, row background, photo, texts and buttons. Everything
    // after the strip is placed relative to `r`, which moves with the swipe.
    void paint(QPainter* p, const QStyleOptionViewItem& op, const QModelIndex& i) const override {
        const auto& tema = AppTheme::actual().colores;
        const int fila = i.row();
        // The row comes from the model but the data from the controller. When the controller's
        // list has just shrunk and the model has not been replaced yet, the row may no longer
        // exist there.
        if (fila < 0 || fila >= c_.lineas.value().size()) return;
        const KitItem k = c_.lineas.value().at(fila);
        // Empty until the catalog arrives or if the article is not in it; each use below has a
        // fallback or is skipped.
        const auto articulo = c_.articuloDeLinea(k.idArticulo);
        QRect r = op.rect;
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        // The red strip and its icon are painted at the row's fixed place. Then `r` is shifted and
        // covered with the surface color, so only the uncovered part shows red: an offset of -60
        // reveals 60 px on the right. The shift has to come after the icon, or the icon would
        // slide along with the content.
        if (lista_->filaDeslizada() == fila) {
            p->fillRect(r, QColor(0xE5, 0x39, 0x35));
            iconoMaterial(QStringLiteral("delete"), Qt::white, 24)
                .paint(p, QRect(r.right() - 40, r.center().y() - 12, 24, 24));
            r.translate(lista_->desplazamiento(), 0);
            p->fillRect(r, tema.surface);
        }
        // A row being dragged takes precedence over the focus color, because only one background
        // is painted.
        if (lista_->filaReordenada() == fila)
            p->fillRect(r, tema.surfaceContainerHigh);
        else if (op.state & QStyle::State_HasFocus)
            p->fillRect(r, tema.surfaceContainerLow);
        const QRect foto(r.left() + 8, r.top() + 8, 44, 44);
        QPainterPath fondo;
        fondo.addRoundedRect(QRectF(foto), 6, 6);
        p->fillPath(fondo, QColor(0xEE, 0xEE, 0xEE));
        // The callback may run after this paint has ended and even after the list is gone, so it
        // holds a guarded pointer and not the painter or the row.
        QPointer<QWidget> vp(lista_->viewport());
        pintarMiniFoto(p, foto, articulo ? articulo->primeraImagenDisponible() : std::nullopt,
                       PresetFormularioArticulo::kit(), lista_, [vp] {
                           if (vp) vp->update();
                       });
        // QRect::right() is the last pixel inside, not the edge. In a row of 400 px starting at 0,
        // the photo ends at 51, the text starts at 61 and has 399 - 8 - 61 = 330 px.
        const int x = foto.right() + 10;
        const int ancho = r.right() - 8 - x;
        QFont fn = op.font;
        fn.setPixelSize(13);
        fn.setWeight(QFont::Bold);
        // The name saved in the line comes first, then the one in the catalog, and finally the id,
        // as in "Artículo 42", so the row can still be told apart.
        QString nombre = k.nombreArticulo.trimmed();
        if (nombre.isEmpty()) nombre = articulo ? articulo->nombre : QString();
        if (nombre.trimmed().isEmpty()) nombre = QStringLiteral("Artículo ") + QString::number(k.idArticulo);
        p->setFont(fn);
        p->setPen(tema.onSurface);
        const QFontMetrics mn(fn);
        const QRect cajaNombre(x, r.top() + 6, ancho, mn.height() * 2);
        // Elision works on a single line, so the text is cut to the width of two. Two average
        // characters are held back for the space that word wrapping leaves at the end of the first
        // line: with 330 px and an average of 7, the limit is 646.
        const QString cortado = mn.elidedText(nombre, Qt::ElideRight, ancho * 2 - mn.averageCharWidth() * 2);
        p->drawText(cajaNombre, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, cortado);
        // For the SKU the catalog wins over the line, the reverse of the name. The cost beside it
        // comes from the line, because it can be edited for this kit alone.
        QString sku = (articulo ? articulo->sku : k.skuArticulo).trimmed();
        if (sku.isEmpty()) sku = QStringLiteral("—");
        const QString detalle =
            QStringLiteral("SKU ") + sku + QStringLiteral(" | ") + formatoMoneda(k.costoUnitario);
        QFont fd = op.font;
        fd.setPixelSize(12);
        const QFontMetrics md(fd);
        p->setFont(fd);
        p->setPen(tema.onSurfaceVariant);
        // Measured from the two-line box even if the name takes up one, so the detail sits at the
        // same height in each row.
        const int yDetalle = cajaNombre.bottom() + 2;
        const QString detalleCortado = md.elidedText(detalle, Qt::ElideRight, ancho);
        p->drawText(QRect(x, yDetalle, ancho, md.height()), Qt::AlignLeft | Qt::AlignVCenter, detalleCortado);
        // These codes are read from the catalog article, so there is no chip without it or when
        // its product key is blank.
        if (articulo && !articulo->claveProdServ.trimmed().isEmpty()) {
            const QString sat = QStringLiteral("SAT ") + articulo->claveProdServ + QStringLiteral(" · ") +
                                articulo->claveUnidad;
            QFont fs = op.font;
            fs.setPixelSize(11);
            const QFontMetrics ms(fs);
            const int xs = x + md.horizontalAdvance(detalleCortado) + 8;
            const int as = ms.horizontalAdvance(sat) + 12;
            // The chip is drawn whole or not at all. In that 400 px row the limit is 391: a detail
            // of 150 px puts the chip at 219, and with a width of 120 it ends at 339 and fits; a
            // detail of 260 px would take it to 449, so it is left out.
            if (xs + as <= r.right() - 8) {
                const QRect chip(xs, yDetalle, as, md.height());
                QPainterPath pc;
                pc.addRoundedRect(QRectF(chip), 6, 6);
                p->fillPath(pc, tema.secondaryContainer);
                p->setFont(fs);
                p->setPen(tema.onSecondaryContainer);
                p->drawText(chip, Qt::AlignCenter, sat);
            }
        }
        const QSize t = r.size();
        // The zones are computed from the row's own corner, as in zonaEn(), and this moves them to
        // their place in the list, swipe included.
        auto enFila = [&r](QRect z) { return z.translated(r.topLeft()); };
        const QColor icono = tema.onSurfaceVariant;
        // A 20 px icon centered in the 32 px button that starts at (8, 62): 6 px of margin on each
        // side give (14, 68).
        iconoMaterial(QStringLiteral("edit"), tema.primary, 20).paint(p, enFila(QRect(14, 68, 20, 20)));
        // The same rectangles that zonaEn() tests.
        const QRect asa(t.width() - 8 - kBoton, 62, kBoton, kBoton);
        const QRect mas(t.width() - 8 - 2 * kBoton - 4, 62, kBoton, kBoton);
        const QRect menos(t.width() - 8 - 3 * kBoton - 4 - 40, 62, kBoton, kBoton);
        // The space left between the two round buttons. At 400 px wide, "menos" ends at 283 and
        // "mas" starts at 324, which leaves 40 px from 284.
        const QRect cantidad(menos.right() + 1, 62, mas.left() - menos.right() - 1, kBoton);
        p->setPen(QPen(tema.outline, 1));
        // One pixel inward keeps the smoothed outline from being cut at the edge of the button.
        p->drawEllipse(enFila(menos).adjusted(1, 1, -1, -1));
        p->drawEllipse(enFila(mas).adjusted(1, 1, -1, -1));
        // Taking 7 px off each side of the 32 leaves the 18 px of the icon; the handle below takes
        // off 5 for its 22.
        iconoMaterial(QStringLiteral("remove"), icono, 18).paint(p, enFila(menos.adjusted(7, 7, -7, -7)));
        iconoMaterial(QStringLiteral("add"), icono, 18).paint(p, enFila(mas.adjusted(7, 7, -7, -7)));
        iconoMaterial(QStringLiteral("drag_handle"), icono, 22).paint(p, enFila(asa.adjusted(5, 5, -5, -5)));
        QFont fc = op.font;
        fc.setPixelSize(13);
        fc.setWeight(QFont::DemiBold);
        p->setFont(fc);
        p->setPen(tema.onSurface);
        p->drawText(enFila(cantidad), Qt::AlignCenter, piezas_kit::textoCantidad(k.cantidad));
        // The line separates rows, so the last one has none.
        if (fila + 1 < i.model()->rowCount()) {
            p->setPen(tema.outlineVariant);
            p->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
        }
        p->restore();
    }

private:
    ListaLineasFormulario* lista_;
    KitFormularioController& c_;
};

} // namespace

// Finds the controller already registered and builds the whole form at once, even while the kit is
// loading. The fields are therefore bound before the data arrives, and they fill in when
// cargarDetalle() writes to the controller.
KitFormularioPantalla::KitFormularioPantalla(QWidget* parent)
    : QWidget(parent)
    , c_(buscar<KitFormularioController>()) {
    setObjectName(QStringLiteral("kitFormularioPantalla"));
    // Handlers capture guarded pointers because the controller is not owned here and may disappear
    // before a pending click or callback.
    QPointer<KitFormularioController> pc(&c_);
    QPointer<KitFormularioPantalla> yo(this);
    // Gives the controller a widget to place its dialogs on, unless it already has a provider.
    // Once this screen is destroyed, the function returns null instead of a dangling pointer.
    if (!c_.contextoDialogos) c_.contextoDialogos = [yo]() -> QWidget* { return yo.data(); };
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);

    AppTituloAppbar::Opciones barra;
    auto* guardar = new piezas_kit::BotonOcupado(QStringLiteral("Guardar"), QIcon(), 18);
    guardar->setObjectName(QStringLiteral("guardarKit"));
    connect(guardar, &QPushButton::clicked, this, [pc] {
        if (pc) lanzar(pc->guardar(), kOrigenKitPantalla);
    });
    observar(guardar, c_.guardando, [guardar](bool v) { guardar->setOcupado(v); });
    barra.acciones = {guardar};
    // The title is chosen once, on construction, from the id present at that moment. A copy has no
    // `idKit`, so it reads "Nuevo kit".
    raiz->addWidget(new AppTituloAppbar(c_.idKit ? QStringLiteral("Editar kit") : QStringLiteral("Nuevo kit"),
                                        barra, this));

    auto* cuerpo = new QWidget;
    auto* pila = new QStackedLayout(cuerpo);
    auto* cargando = new QWidget;
    (new QVBoxLayout(cargando))->addWidget(new IndicadorCircular(40, 4), 0, Qt::AlignCenter);
    auto* desliza = new QScrollArea;
    desliza->setObjectName(QStringLiteral("deslizaKitFormulario"));
    desliza->setFrameShape(QFrame::NoFrame);
    desliza->setWidgetResizable(true);
    desliza->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* centro = new QWidget;
    auto* filaCentro = new LayoutCentrado(centro);
    filaCentro->setContentsMargins(8, 8, 8, 16);
    // 640 px for the form plus the 8 px margins on the left and right.
    filaCentro->setAnchoMaximo(640 + 16);
    filaCentro->setSoloAltoNecesario(true);
    filaCentro->addWidget(construirFormulario_());
    desliza->setWidget(centro);
    pila->addWidget(cargando);
    pila->addWidget(desliza);
    // Only the visible page changes. The form exists behind the indicator and keeps its bindings
    // during the load.
    observar(cuerpo, c_.cargando, [pila, cargando, desliza](bool v) {
        pila->setCurrentWidget(v ? cargando : static_cast<QWidget*>(desliza));
    });
    raiz->addWidget(cuerpo, 1);
}

// Builds the form from top to bottom and leaves `lista_`, `costo_` and `margen_` set for the other
// methods. The order in which signals are connected matters in a few places, noted where it does.
QWidget* KitFormularioPantalla::construirFormulario_() {
    const auto& tema = AppTheme::actual().colores;
    QPointer<KitFormularioController> pc(&c_);
    auto* panel = new QFrame;
    panel->setObjectName(QStringLiteral("panelKitFormulario"));
    panel->setAutoFillBackground(true);
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, tema.surface);
    panel->setPalette(pal);
    auto* col = new QVBoxLayout(panel);
    col->setContentsMargins(12, 12, 12, 12);
    col->setSpacing(10);

    col->addWidget(campoFormulario(QStringLiteral("nombreKit"), QStringLiteral("Nombre del kit"),
                                   QStringLiteral("Ej. Kit 4 cámaras Dahua"), c_.nombreKitCtrl));
    // Each change reported by the field starts a query without waiting for the previous one. The
    // controller's counter keeps a late answer from overriding a newer one.
    auto* sku = campoFormulario(QStringLiteral("skuKit"), QStringLiteral("SKU del kit"),
                                QStringLiteral("Código interno del kit"), c_.skuCtrl, 1, nullptr,
                                [pc](const QString&) {
                                    if (pc) lanzar(pc->validarSkuSilencioso(), kOrigenKitPantalla);
                                });
    auto* skuProv =
        campoFormulario(QStringLiteral("skuProveedorKit"), QStringLiteral("SKU proveedor (opcional)"),
                        QStringLiteral("Referencia del proveedor"), c_.skuProveedorCtrl);
    col->addLayout(ladoALado(sku, skuProv));
    auto* enUso = new QLabel(QStringLiteral("Ese SKU ya está en uso"));
    enUso->setObjectName(QStringLiteral("skuEnUsoKit"));
    QFont fu = enUso->font();
    fu.setPixelSize(12);
    enUso->setFont(fu);
    QPalette pu = enUso->palette();
    pu.setColor(QPalette::WindowText, tema.error);
    enUso->setPalette(pu);
    col->addWidget(enUso);
    // guardar() also updates this property through its own query, so the notice can appear after
    // trying to save and not only while typing.
    observar(enUso, c_.skuDisponible, [enUso](bool libre) { enUso->setVisible(!libre); });

    auto* prodServ = new CmbBusquedaClaveSat(
        TipoBusquedaClaveSat::prodServ, c_.claveProdServCtrl.texto(), QStringLiteral("ClaveProdServ (SAT)"),
        QStringLiteral("Buscar clave o descripción…"), [pc](const QString& clave) {
            if (pc) pc->claveProdServCtrl.ponerTexto(clave);
        });
    prodServ->setObjectName(QStringLiteral("claveProdServKit"));
    // The constructor above received the text of that moment, which may be from before the load.
    // This connection brings in later changes, and the callback carries the user's choice the
    // other way. With the selector as context, the connection ends when it is destroyed.
    connect(&c_.claveProdServCtrl, &TextoEditable::textoCambiado, prodServ,
            [prodServ](const QString& t) { prodServ->setClaveActual(t); });
    col->addWidget(prodServ);
    auto* unidad = new CmbBusquedaClaveSat(
        TipoBusquedaClaveSat::unidad, c_.claveUnidadCtrl.texto(), QStringLiteral("ClaveUnidad"),
        QStringLiteral("Buscar clave o descripción…"), [pc](const QString& clave) {
            if (pc) pc->claveUnidadCtrl.ponerTexto(clave);
        });
    unidad->setObjectName(QStringLiteral("claveUnidadKit"));
    // Same two-way link as the product key, here for the unit.
    connect(&c_.claveUnidadCtrl, &TextoEditable::textoCambiado, unidad,
            [unidad](const QString& t) { unidad->setClaveActual(t); });
    auto* objeto = new QWidget;
    auto* colObjeto = new QVBoxLayout(objeto);
    colObjeto->setContentsMargins(0, 0, 0, 0);
    colObjeto->setSpacing(4);
    auto* etObjeto = new QLabel(QStringLiteral("ObjetoImp"));
    etObjeto->setProperty("estiloTexto", QStringLiteral("etiquetaMediana"));
    auto* combo = new QComboBox;
    combo->setObjectName(QStringLiteral("objetoImpKit"));
    const std::pair<const char*, const char*> opciones[] = {
        {"01", "01 No objeto"}, {"02", "02 Sí objeto"}, {"03", "03 No obligado"}, {"04", "04 No causa"}};
    // The visible text is only for reading. The two-character code kept as data is what gets
    // searched for and saved.
    for (const auto& [valor, texto] : opciones)
        combo->addItem(QString::fromUtf8(texto), QString::fromLatin1(valor));
    etObjeto->setBuddy(combo);
    colObjeto->addWidget(etObjeto);
    colObjeto->addWidget(combo);
    colObjeto->addStretch();
    observar(combo, c_.objetoImp, [combo](const QString& v) {
        const int i = combo->findData(v);
        // A code that is not in the list gives -1 and leaves the selection as it was. Skipping the
        // index already selected stops the round trip between property and combo.
        if (i >= 0 && i != combo->currentIndex()) combo->setCurrentIndex(i);
    });
    // Connected after the options are added and not before: a QComboBox selects its first item
    // when it is inserted and emits this signal, which would put "01" in the controller without
    // anyone choosing it.
    connect(combo, &QComboBox::currentIndexChanged, combo, [pc, combo](int) {
        if (pc) pc->objetoImp = combo->currentData().toString();
    });
    col->addLayout(ladoALado(unidad, objeto));

    // The validator limits the characters, not the format: "1.2.3" can be typed. Whether it is an
    // amount is settled by precioVentaNum(), which uses 0 when it cannot be read.
    auto* precio =
        campoFormulario(QStringLiteral("precioVentaKit"), QStringLiteral("Precio de venta (línea única)"),
                        QStringLiteral("0.00"), c_.precioVentaCtrl, 1,
                        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*"))));
    // The field can be built with several lines, so the single-line editor is checked before use.
    if (auto* l = precio->lineaEdicion()) l->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    col->addWidget(precio);

    auto* descripcion = campoFormulario(
        QStringLiteral("descripcionCotizacionKit"), QStringLiteral("Descripción comercial (PDF/cotización)"),
        QStringLiteral("Texto que verá el cliente en la línea del kit"), c_.descripcionCotizacionCtrl, 4);
    auto* sugerir = new QPushButton(QStringLiteral("Sugerir"));
    sugerir->setObjectName(QStringLiteral("sugerirDescripcionKit"));
    connect(sugerir, &QPushButton::clicked, this, [pc] {
        if (pc) lanzar(pc->sugerirDescripcionComercial(), kOrigenKitPantalla);
    });
    // Lets the description give up width to the button beside it in a narrow window.
    descripcion->setMinimumWidth(120);
    auto* filaDesc = new QHBoxLayout;
    filaDesc->setSpacing(10);
    filaDesc->addWidget(descripcion, 1);
    filaDesc->addWidget(sugerir, 0, Qt::AlignTop);
    col->addLayout(filaDesc);

    col->addWidget(tituloSeccionKit(QStringLiteral("Pie de cotizacion")));
    col->addWidget(campoFormulario(QStringLiteral("lineaFacturaKit"), QStringLiteral("Linea factura"),
                                   QStringLiteral("Texto personalizado (opcional)"), c_.lineaFacturaCtrl, 2));
    auto* restaurar = new QToolButton;
    restaurar->setObjectName(QStringLiteral("restaurarLineaFacturaKit"));
    restaurar->setIcon(iconoMaterial(QStringLiteral("restore"), tema.primary, 22));
    restaurar->setToolTip(QStringLiteral("Restaurar predeterminado"));
    restaurar->setAccessibleName(QStringLiteral("Restaurar predeterminado"));
    restaurar->setAutoRaise(true);
    connect(restaurar, &QToolButton::clicked, this, [pc] {
        if (pc) pc->restaurarLineaFacturaPredeterminada();
    });
    col->addWidget(restaurar, 0, Qt::AlignRight);
    col->addWidget(campoFormulario(QStringLiteral("descripcionComponentesKit"),
                                   QStringLiteral("Notas de componentes (solo admin, opcional)"),
                                   QStringLiteral("Detalle interno de qué incluye el kit"),
                                   c_.descripcionComponentesCtrl, 2));

    col->addWidget(tituloSeccionKit(QStringLiteral("Componentes")));
    AppTextfieldRedondeado::Opciones ob;
    ob.nombre = QStringLiteral("busquedaKit");
    ob.pista = QStringLiteral("Buscar artículo por nombre o SKU");
    ob.iconoInicio = QStringLiteral("search");
    ob.alCambiar = [pc](const QString& t) {
        if (pc) pc->buscarArticulos(t);
    };
    auto* busqueda = new AppTextfieldRedondeado(ob);
    // Ties the field to the controller's text, so when agregarArticulo() clears that text the box
    // is emptied too.
    enlazarLinea(busqueda->lineaEdicion(), c_.busquedaCtrl);
    col->addWidget(busqueda);
    auto* usar = new piezas_kit::BotonOcupado(
        QStringLiteral("Usar precarga…"), iconoMaterial(QStringLiteral("checklist"), tema.primary, 18), 16);
    usar->setObjectName(QStringLiteral("usarPrecargaKit"));
    connect(usar, &QPushButton::clicked, this, [pc] {
        if (pc) lanzar(pc->abrirSelectorPrecargaOrigen(), kOrigenKitPantalla);
    });
    observar(usar, c_.importandoPrecarga, [usar](bool v) { usar->setOcupado(v); });
    col->addWidget(usar, 0, Qt::AlignLeft);

    auto* sugerencias = new QWidget;
    sugerencias->setObjectName(QStringLiteral("sugerenciasKit"));
    auto* colSug = new QVBoxLayout(sugerencias);
    colSug->setContentsMargins(0, 0, 0, 0);
    col->addWidget(sugerencias);
    // Rebuilds the suggestions from scratch with the current query and results. Both are read
    // before the first return that depends on the query, so a run that shows nothing has still
    // read the two of them.
    parteReactiva(sugerencias, [pc, sugerencias, colSug] {
        if (!pc) return;
        const QString q = pc->consulta.value();
        const QList<ArticuloListaItem> r = pc->resultadosBusqueda.value();
        // takeAt() hands over the layout item, which is deleted here, but its widget has to wait
        // for deleteLater(). Choosing a suggestion changes the query from inside that row's own
        // handler, and destroying the row at once would pull it out from under the running call.
        while (QLayoutItem* item = colSug->takeAt(0)) {
            if (item->widget()) item->widget()->deleteLater();
            delete item;
        }
        // Suggestions need two characters: "c" hides the block and "ca" shows it.
        sugerencias->setVisible(q.size() >= 2);
        if (q.size() < 2) return;
        // With no matches, the typed text is offered as the start of a new article.
        if (r.isEmpty()) {
            colSug->addWidget(new CrearArticuloDesdeBusquedaBanner(
                q,
                [pc] {
                    if (pc) lanzar(pc->crearArticuloDesdeBusqueda(), kOrigenKitPantalla);
                },
                {}, true));
            return;
        }
        auto* tarjeta = new QFrame;
        tarjeta->setObjectName(QStringLiteral("tarjetaSugerenciasKit"));
        tarjeta->setFrameShape(QFrame::StyledPanel);
        tarjeta->setMinimumWidth(120);
        auto* filas = new QVBoxLayout(tarjeta);
        filas->setContentsMargins(0, 4, 0, 4);
        filas->setSpacing(0);
        // Each row keeps its own copy of the article, because the local list ends with this run
        // and the click comes later.
        for (const ArticuloListaItem& a : r)
            filas->addWidget(new SugerenciaCompacta(a, PresetFormularioArticulo::kit(), [pc, a] {
                if (pc) pc->agregarArticulo(a);
            }));
        colSug->addWidget(tarjeta);
    });

    auto* sinComponentes = new QLabel(QStringLiteral("Sin componentes"));
    sinComponentes->setObjectName(QStringLiteral("sinComponentesKit"));
    col->addWidget(sinComponentes);
    auto* encabezado = new QWidget;
    auto* filaEnc = new QHBoxLayout(encabezado);
    filaEnc->setContentsMargins(0, 0, 0, 0);
    auto* cuenta = new QLabel;
    cuenta->setObjectName(QStringLiteral("cuentaComponentesKit"));
    QFont fcu = cuenta->font();
    fcu.setPixelSize(13);
    fcu.setBold(true);
    cuenta->setFont(fcu);
    QPalette pcu = cuenta->palette();
    pcu.setColor(QPalette::WindowText, tema.primary);
    cuenta->setPalette(pcu);
    auto* pista = new QLabel(QStringLiteral("Desliza para quitar · arrastra para ordenar"));
    pista->setWordWrap(true);
    pista->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont fp = pista->font();
    fp.setPixelSize(11);
    pista->setFont(fp);
    QPalette pp = pista->palette();
    pp.setColor(QPalette::WindowText, tema.onSurfaceVariant);
    pista->setPalette(pp);
    filaEnc->addWidget(cuenta);
    filaEnc->addWidget(pista, 1);
    col->addWidget(encabezado);

    lista_ = new ListaLineasFormulario;
    lista_->setObjectName(QStringLiteral("componentesKit"));
    auto* modelo = new ModeloComponentesKit(lista_);
    lista_->setModel(modelo);
    // The delegate receives the controller itself, not a copy of the lines, so a repaint reflects
    // its current state.
    lista_->setItemDelegate(new DelegadoComponenteKit(lista_, c_));
    lista_->zonaEn = [](int, QPoint p, QSize t) { return DelegadoComponenteKit::zonaEn(p, t); };
    QPointer<KitFormularioPantalla> yo(this);
    // Only the two quantity buttons have an action of their own. Any other zone, whether the
    // pencil, the handle or the empty part of the row, opens the editor.
    lista_->alTocar = [pc, yo](int fila, const QString& zona) {
        if (!pc) return;
        if (zona == u"menos")
            pc->decrementarCantidad(fila);
        else if (zona == u"mas")
            pc->incrementarCantidad(fila);
        else if (yo)
            lanzar(yo->abrirEditorLinea(fila), kOrigenKitPantalla);
    };
    lista_->alQuitar = [pc](int fila) {
        if (pc) pc->eliminarLinea(fila);
    };
    // The drop place is counted among the gaps of the list before moving, as reordenarLinea()
    // expects, so it goes through unchanged.
    lista_->alSoltar = [pc](int desde, int soltarEn) {
        if (pc) pc->reordenarLinea(desde, soltarEn);
    };
    col->addWidget(lista_);
    // The central reaction to any change in the components. The model is replaced first because
    // the list height is worked out from its rows. An empty kit shows the notice in place of the
    // header and the list. The cost labels are created further down, and pintarCosto_() does
    // nothing if it is called before they exist.
    observar(lista_, c_.lineas, [this, modelo, sinComponentes, encabezado, cuenta](const QList<KitItem>& l) {
        modelo->reemplazar(l);
        lista_->reajustarAlto();
        sinComponentes->setVisible(l.isEmpty());
        encabezado->setVisible(!l.isEmpty());
        lista_->setVisible(!l.isEmpty());
        cuenta->setText(QString::number(l.size()) + QStringLiteral(" artículo(s)"));
        pintarCosto_();
    });
    // La foto y el nombre de un componente salen del catálogo, que llega después.
    alCambiar(lista_, c_.catalogo, [this](const QList<ArticuloListaItem>&) { lista_->viewport()->update(); });

    auto* tarjetaCosto = new QFrame;
    tarjetaCosto->setObjectName(QStringLiteral("tarjetaCostoKit"));
    tarjetaCosto->setAutoFillBackground(true);
    QColor tinte = tema.primaryContainer;
    tinte.setAlphaF(0.35);
    QPalette pt = tarjetaCosto->palette();
    pt.setColor(QPalette::Window, tinte);
    tarjetaCosto->setPalette(pt);
    auto* colCosto = new QVBoxLayout(tarjetaCosto);
    colCosto->setContentsMargins(12, 10, 12, 10);
    costo_ = new QLabel;
    costo_->setObjectName(QStringLiteral("costoKit"));
    margen_ = new QLabel;
    margen_->setObjectName(QStringLiteral("margenKit"));
    colCosto->addWidget(costo_);
    colCosto->addWidget(margen_);
    col->addWidget(tarjetaCosto);
    // El margen sigue también al precio mientras se teclea.
    connect(&c_.precioVentaCtrl, &TextoEditable::textoCambiado, costo_, [this] { pintarCosto_(); });
    // First painting, now that both labels exist; a call made earlier by the list observer would
    // have had nothing to write on.
    pintarCosto_();

    col->addWidget(campoFormulario(QStringLiteral("notasKit"), QStringLiteral("Notas internas (opcional)"),
                                   QStringLiteral("Observaciones para el equipo"), c_.notasCtrl, 2));
    col->addWidget(tituloSeccionKit(QStringLiteral("TXT para proveedor")));
    // The number of kits matters only for the TXT: armarPayload() does not include it. Left empty,
    // it counts as one.
    auto* cantidad =
        campoFormulario(QStringLiteral("cantidadKits"), QStringLiteral("Cant. kits"), QStringLiteral("1"),
                        c_.cantidadKitsCtrl, 1,
                        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*"))));
    cantidad->setFixedWidth(120);
    auto* txt = new piezas_kit::BotonOcupado(
        QStringLiteral("Generar TXT"), iconoMaterial(QStringLiteral("description"), tema.onPrimary, 18), 16);
    txt->setObjectName(QStringLiteral("generarTxtKit"));
    txt->setProperty("tipo", QStringLiteral("lleno"));
    connect(txt, &QPushButton::clicked, this, [pc] {
        if (pc) lanzar(pc->generarTxtProveedor(), kOrigenKitPantalla);
    });
    // The busy state follows the controller's flag, so it also covers opening the file and not
    // only writing it.
    observar(txt, c_.generandoTxt, [txt](bool v) { txt->setOcupado(v); });
    auto* filaTxt = new QHBoxLayout;
    filaTxt->setSpacing(10);
    filaTxt->addWidget(cantidad);
    filaTxt->addWidget(txt, 0, Qt::AlignBottom);
    filaTxt->addStretch();
    col->addLayout(filaTxt);
    // Lo que sobra de alto queda al pie, no dentro de los campos.
    col->addStretch(1);
    return panel;
}

void KitFormularioPantalla::pintarCosto_() {
    // Testing one label is enough: `margen_` is created right after `costo_`, with nothing in
    // between that could call this method.
    if (!costo_) return;
    costo_->setText(QStringLiteral("Costo kit: ") + formatoMoneda(c_.costoTotalKit()));
    // With a cost of 380 and a price of 500 it shows 120; a price below the cost shows a negative
    // amount.
    margen_->setText(QStringLiteral("Margen: ") + formatoMoneda(c_.margenKit()));
}

// Opens the sheet for one component, waits for it to close and acts on what it returns. After the
// first wait it no longer touches the screen, only the guarded controller and its own copies, so
// closing the form in the meantime does no harm to it.
QCoro::Task<> KitFormularioPantalla::abrirEditorLinea(int indice) {
    // The touch may refer to a row that is already gone.
    if (indice < 0 || indice >= c_.lineas.value().size()) co_return;
    QWidget* ventana = ventanaParaOverlay(this);
    if (!ventana) co_return;
    QPointer<KitFormularioController> pc(&c_);
    // A copy, like the article below, because the list can change while the sheet is open.
    const KitItem k = c_.lineas.value().at(indice);
    const auto articulo = c_.articuloDeLinea(k.idArticulo);
    QString titulo = k.nombreArticulo;
    if (titulo.trimmed().isEmpty())
        titulo = articulo ? articulo->nombre : QStringLiteral("Artículo ") + QString::number(k.idArticulo);
    QString detalle = QStringLiteral("SKU ") + (articulo ? articulo->sku : k.skuArticulo);
    const QString prov = (articulo ? articulo->skuProveedor : k.skuProveedorArticulo).trimmed();
    if (!prov.isEmpty()) detalle += QStringLiteral(" · Prov. ") + prov;

    auto* contenido = new QWidget;
    contenido->setObjectName(QStringLiteral("editorComponenteKit"));
    auto* col = new QVBoxLayout(contenido);
    col->setContentsMargins(16, 4, 16, 16);
    col->setSpacing(12);
    col->addWidget(crearEncabezadoEditorLinea(
        articulo ? articulo->primeraImagenDisponible() : std::nullopt, titulo, detalle,
        articulo ? articulo->claveProdServ : QString(), articulo ? articulo->claveUnidad : QString(),
        articulo ? articulo->descripcion : std::nullopt, PresetFormularioArticulo::kit()));
    // Los textos de la hoja son suyos: viven y mueren con ella.
    auto* textoCantidad = new TextoEditable(piezas_kit::textoCantidad(k.cantidad), contenido);
    // Two fixed decimals: 12.5 appears as "12.50".
    auto* textoCosto = new TextoEditable(QString::number(k.costoUnitario, 'f', 2), contenido);
    auto filtro = [] {
        // Unlike the price field of the form, commas are allowed here, so "1,250.50" can be typed.
        // Each call creates a new validator, one per field.
        return new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.,]*")));
    };
    auto* cantidad = campoFormulario(QStringLiteral("cantidadComponente"), QStringLiteral("Cantidad"),
                                     QStringLiteral("1"), *textoCantidad, 1, filtro());
    auto* costo = campoFormulario(QStringLiteral("costoComponente"), QStringLiteral("Costo unitario"),
                                  QStringLiteral("0.00"), *textoCosto, 1, filtro());
    col->addLayout(ladoALado(cantidad, costo));
    // Declared before the sheet exists because the buttons need it and the sheet in turn needs the
    // finished content. The handlers capture the variable by reference and see the value assigned
    // later. The variable lives in this coroutine's frame, which stays suspended while the sheet
    // is open.
    QPointer<HojaChipCinta> hoja;
    // Without a catalog article there is nothing to edit, so the button is not created.
    if (articulo) {
        auto* editar = new QPushButton(
            iconoMaterial(QStringLiteral("inventory_2"), AppTheme::actual().colores.primary, 18),
            QStringLiteral("Editar artículo en catálogo"));
        editar->setObjectName(QStringLiteral("editarArticuloCatalogoKit"));
        editar->setProperty("tipo", QStringLiteral("contorno"));
        connect(editar, &QPushButton::clicked, contenido, [&hoja] {
            if (hoja) hoja->cerrarCon(std::any(QStringLiteral("catalogo")));
        });
        col->addWidget(editar);
    }
    auto* aplicar = new QPushButton(QStringLiteral("Aplicar"));
    aplicar->setObjectName(QStringLiteral("aplicarComponente"));
    aplicar->setProperty("tipo", QStringLiteral("lleno"));
    // The type of the result tells the exits apart: a QStringList means apply, with quantity and
    // cost in that order, and a QString means go to the catalog.
    connect(aplicar, &QPushButton::clicked, contenido, [&hoja, textoCantidad, textoCosto] {
        if (hoja) hoja->cerrarCon(std::any(QStringList{textoCantidad->texto(), textoCosto->texto()}));
    });
    col->addWidget(aplicar);
    hoja = new HojaChipCinta(ventana, contenido, 0.85);
    hoja->setObjectName(QStringLiteral("hojaEditorComponenteKit"));
    const std::any r = co_await DialogoKit::abrirYEsperar(hoja);
    // The wait may have outlasted the controller.
    if (!pc) co_return;
    // The pointer form of any_cast gives null when the type does not match, instead of throwing.
    // Closing the sheet without choosing matches neither branch and changes nothing.
    if (const auto* valores = std::any_cast<QStringList>(&r)) {
        // The two values are read separately: text that is not an amount leaves its value as it
        // was, without holding back the other.
        const auto nuevaCantidad = parsearMontoCapturado(valores->at(0));
        const auto nuevoCosto = parsearMontoCapturado(valores->at(1));
        // Size before touching the quantity. With 3 components, if the change at index 1 removes
        // that line, 2 remain and index 1 is now the one that followed it.
        const qsizetype antes = pc->lineas.value().size();
        if (nuevaCantidad) pc->actualizarCantidad(indice, *nuevaCantidad);
        // Si la cantidad quitó el componente, el costo no va a ningún otro.
        if (nuevoCosto && pc->lineas.value().size() == antes) pc->actualizarCosto(indice, *nuevoCosto);
    } else if (const auto* que = std::any_cast<QString>(&r); que && articulo) {
        auto edicion = pc->abrirEdicionArticuloEnCatalogo(*articulo);
        const auto nuevo = co_await std::move(edicion);
        // This second wait calls for checking the controller again. The index may have gone stale
        // in the meantime, and sincronizarLineaConCatalogo() compares the article id before
        // writing.
        if (nuevo && pc) pc->sincronizarLineaConCatalogo(indice, *nuevo);
    }
}

} // namespace nuvra
