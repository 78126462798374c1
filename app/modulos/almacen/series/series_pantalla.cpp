/*
 * Builds the serial-number page: three mode buttons above a stack of two panels, one for searching
 * and one shared by registering and linking to a sale. The captured data lives in the controller;
 * text fields are bound to its properties in both directions, and reactive blocks adjust
 * visibility, texts and enabled state from them. Clicks start the controller's coroutines through
 * lanzar, and their results come back through those same properties. The state chip on a result
 * card is painted, not a widget, so an event filter on the list finds clicks on it and opens the
 * menu that changes the state.
 */
#include "modulos/almacen/series/series_pantalla.h"

#include "core/escaner/entrada_lector_teclado.h"
#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/app_modulo_responsive_scaffold.h"
#include "core/ui/app_textfield_redondeado.h"
#include "core/ui/boton_icono.h"
#include "core/ui/modelo_lista.h"
#include "marco/lanzar.h"
#include "marco/reactivo.h"
#include "marco/registro.h"
#include "modulos/almacen/compartido/piezas_almacen.h"
#include "modulos/almacen/series/series_controller.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace nuvra {

namespace {

const QString kOrigenSeries = QStringLiteral("Series");

// Starting above Qt::UserRole keeps these roles clear of the ones Qt reserves for itself.
enum RolSerie { RolLineasSerie = Qt::UserRole + 1, RolEstadoSerie };

// Hands each series to the delegate as ready-made texts, so that measuring, painting and click
// detection read the same strings through roles.
class ModeloSeries : public ModeloLista<SerieArticulo> {
public:
    using ModeloLista::ModeloLista;

protected:
    QVariant dato(const SerieArticulo& s, int rol) const override {
        switch (rol) {
        case Qt::DisplayRole:
        // The accessible text is the serial itself, since the rest of the card is only painted.
        case Qt::AccessibleTextRole:
            return s.serie;
        case RolLineasSerie:
            return lineasTarjetaSerie(s);
        case RolEstadoSerie:
            return s.estadoLegible();
        default:
            return {};
        }
    }
};

// La tarjeta de una serie: la serie, sus renglones y el chip del estado al final.
class DelegadoSerie : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // kAire is the gap below each card: it belongs to the row's height but not to the card.
    // sizeHint(), paint() and the screen's event filter all have to count it the same way.
    static constexpr int kAire = 8, kMargen = 14, kAntesChip = 12;

    static QFont fuenteTitulo() {
        QFont f = AppTheme::actual().fuente(RolTexto::tituloMediano);
        f.setWeight(QFont::Bold);
        return f;
    }
    static QFont fuenteTexto() { return AppTheme::actual().fuente(RolTexto::cuerpoPequeno); }
    static QFont fuenteChip() { return AppTheme::actual().fuente(RolTexto::etiquetaMediana); }

    // Single source of the chip's position: sizeHint(), paint() and the event filter call it, so
    // the clickable area matches the drawn one. QRect::right() is the last pixel inside, hence the
    // + 1. For a card 400 wide starting at 0 and a text 60 wide, the chip is 84 wide and spans 302
    // to 385, which leaves the 14 pixels of margin.
    static QRect chip(const QRect& tarjeta, const QString& estado) {
        const QFontMetrics m(fuenteChip());
        const int ancho = m.horizontalAdvance(estado) + 24;
        const int alto = m.height() + 10;
        return {tarjeta.right() - kMargen - ancho + 1, tarjeta.top() + kMargen, ancho, alto};
    }

    // Has to mirror the layout of paint(): a different font, gap or text width here would cut off
    // the lines or leave spare space.
    QSize sizeHint(const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        // The option's rectangle may have no width yet when the list asks for sizes, so minimum
        // widths keep the word wrap workable.
        const int ancho = qMax(120, o.rect.width());
        const QRect tarjeta(0, 0, ancho, 10000);
        const QRect c = chip(tarjeta, i.data(RolEstadoSerie).toString());
        // With a chip starting at 302 the text gets 302 - 12 - 14 = 276 pixels, the same width
        // paint() uses.
        const int anchoTexto = qMax(40, c.left() - kAntesChip - kMargen);
        const QFontMetrics mt(fuenteTexto());
        const QRect lineas = mt.boundingRect(QRect(0, 0, anchoTexto, 10000), Qt::TextWordWrap,
                                             i.data(RolLineasSerie).toString());
        const int alto = QFontMetrics(fuenteTitulo()).height() + 4 + lineas.height();
        // The taller of text and chip decides. A title of 24, the gap of 4 and lines of 48 make
        // 76; against a chip of 26 the row is 14 + 76 + 14 + 8 = 112 high.
        return {ancho, kMargen + qMax(alto, c.height()) + kMargen + kAire};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        const auto& t = AppTheme::actual();
        // The painter is shared with the other rows, so its pen, brush, font and hints are
        // restored at the end.
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        // Takes the gap off the bottom, which leaves the space between cards unpainted.
        const QRect tarjeta = o.rect.adjusted(0, 0, 0, -kAire);
        pintarTarjetaDeLista(p, tarjeta, o.state.testFlag(QStyle::State_HasFocus));
        const QString estado = i.data(RolEstadoSerie).toString();
        const QRect c = chip(tarjeta, estado);
        p->setPen(Qt::NoPen);
        p->setBrush(t.colores.secondaryContainer);
        // A radius of half the height rounds the ends completely.
        p->drawRoundedRect(c, c.height() / 2.0, c.height() / 2.0);
        p->setFont(fuenteChip());
        p->setPen(t.colores.onSecondaryContainer);
        p->drawText(c, Qt::AlignCenter, estado);
        const QRect texto(tarjeta.left() + kMargen, tarjeta.top() + kMargen,
                          c.left() - kAntesChip - tarjeta.left() - kMargen, tarjeta.height() - 2 * kMargen);
        // The title stays on one line and is cut with an ellipsis, because sizeHint() reserves a
        // single line for it; the lines below it wrap.
        const QFontMetrics mTit(fuenteTitulo());
        p->setFont(fuenteTitulo());
        p->setPen(t.colores.onSurface);
        p->drawText(QRect(texto.left(), texto.top(), texto.width(), mTit.height()), Qt::AlignLeft | Qt::AlignVCenter,
                    mTit.elidedText(i.data(Qt::DisplayRole).toString(), Qt::ElideRight, texto.width()));
        p->setFont(fuenteTexto());
        p->setPen(t.colores.onSurfaceVariant);
        // The 4 pixels under the title are the same ones that sizeHint() adds.
        p->drawText(texto.adjusted(0, mTit.height() + 4, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                    i.data(RolLineasSerie).toString());
        p->restore();
    }
};

// Binds a text field and a property in both directions. Typing writes the property, and a change
// made by code, such as a scan or the clearing after a successful registration, writes the field.
// The property is captured as a plain pointer, so it has to outlive the field's last change.
AppTextfieldRedondeado* campoLigado(QWidget* dueno, QProperty<QString>& propiedad,
                                    AppTextfieldRedondeado::Opciones op) {
    auto* p = &propiedad;
    op.alCambiar = [p](const QString& t) {
        // The two comparisons stop the echo: typing "A" sets the property, the observer then finds
        // the field already at "A" and does nothing.
        if (p->value() != t) *p = t;
    };
    auto* campo = new AppTextfieldRedondeado(op);
    observar(dueno, propiedad, [campo](const QString& t) {
        if (campo->texto() != t) campo->setTexto(t);
    });
    return campo;
}

} // namespace

// Takes the controller from the registry, where the route's binding must have put it. c_ is set
// before the body runs because both panel builders read it.
SeriesPantalla::SeriesPantalla(QWidget* parent)
    : QWidget(parent)
    , c_(&buscar<SeriesController>()) {
    setObjectName(QStringLiteral("seriesPantalla"));
    // The lambdas capture this guarded pointer by value: it turns null when the controller is
    // destroyed, and a late click then does nothing.
    QPointer<SeriesController> c = c_;
    auto* volver = piezas_almacen::botonVolver(this, [c] {
        if (c) c->regresar();
    });

    auto* zonaModos = new QWidget;
    auto* modos = new QHBoxLayout(zonaModos);
    modos->setContentsMargins(0, 0, 0, 0);
    modos->setSpacing(8);
    auto* grupo = new QButtonGroup(zonaModos);
    const struct {
        ModoSeries modo;
        const char* nombre;
        QString texto;
        QString icono;
    } opciones[] = {{ModoSeries::buscar, "modoBuscarSeries", QStringLiteral("Buscar"), QStringLiteral("search")},
                    {ModoSeries::registrar, "modoRegistrarSeries", QStringLiteral("Registrar"), QStringLiteral("add")},
                    {ModoSeries::vender, "modoVenderSeries", QStringLiteral("Ligar a venta"),
                     QStringLiteral("point_of_sale")}};
    for (const auto& o : opciones) {
        auto* b = piezas_almacen::boton(o.texto, QString::fromLatin1(o.nombre), QStringLiteral("chip"), o.icono);
        b->setCheckable(true);
        // The mode's number serves as the button id, which lets the observer below find the button
        // for a mode. The group is exclusive by default, so checking one button unchecks the
        // others.
        grupo->addButton(b, int(o.modo));
        modos->addWidget(b);
        // A copy for the lambda, because the table it comes from disappears when the constructor
        // ends.
        const ModoSeries modo = o.modo;
        connect(b, &QPushButton::clicked, this, [c, modo] {
            if (c) c->cambiarModo(modo);
        });
    }
    modos->addStretch(1);

    auto* paneles = new QStackedWidget;
    paneles->setObjectName(QStringLiteral("panelesSeries"));
    // The order of these two calls fixes the indexes used below: 0 is the search panel and 1 the
    // capture panel.
    paneles->addWidget(panelBuscar_());
    paneles->addWidget(panelCaptura_());
    // Button and panel both follow the controller's mode, so they stay in step when the mode is
    // changed from code. Registering and selling both show panel 1.
    observar(paneles, c->modo, [paneles, grupo](ModoSeries m) {
        if (auto* b = grupo->button(int(m))) b->setChecked(true);
        paneles->setCurrentIndex(m == ModoSeries::buscar ? 0 : 1);
    });

    AppModuloResponsiveScaffold::Datos datos;
    datos.tituloBarra = QStringLiteral("Números de serie");
    datos.tituloPanel = QStringLiteral("¿Dónde está esta serie?");
    datos.descripcion = QStringLiteral(
        "Busca una serie para saber si está en almacén, a quién se vendió y si sigue en garantía.");
    datos.botonInicial = volver;
    datos.entradas << zonaModos << paneles;
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->addWidget(new AppModuloResponsiveScaffold(datos, this));
}

// Also sets lista_, which eventFilter() and the reactive block below depend on.
QWidget* SeriesPantalla::panelBuscar_() {
    QPointer<SeriesController> c = c_;
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("panelBuscarSeries"));
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(10);
    auto* escanear = new BotonIcono(QStringLiteral("qr_code_scanner"), QStringLiteral("Escanear"),
                                    QStringLiteral("btnEscanearBusquedaSerie"));
    connect(escanear, &QToolButton::clicked, w, [this, c] {
        if (c) lanzar(c->escanearBusqueda(this), kOrigenSeries);
    });
    AppTextfieldRedondeado::Opciones op;
    op.nombre = QStringLiteral("campoBusquedaSerie");
    op.etiqueta = QStringLiteral("Serie");
    op.mayusculas = AppTextfieldRedondeado::Mayusculas::todas;
    op.controlFinal = escanear;
    // Enter in the field starts the same search as the button.
    op.alEnviar = [c](const QString&) {
        if (c) lanzar(c->buscar(), kOrigenSeries);
    };
    auto* busqueda = campoLigado(w, c->busqueda, op);
    EntradaLectorTeclado::marcarTomaCodigos(busqueda->editor());
    v->addWidget(busqueda);
    auto* buscarBtn = piezas_almacen::boton(QStringLiteral("Buscar"), QStringLiteral("btnBuscarSerie"),
                                            QStringLiteral("lleno"), QStringLiteral("search"));
    connect(buscarBtn, &QPushButton::clicked, w, [c] {
        if (c) lanzar(c->buscar(), kOrigenSeries);
    });
    v->addWidget(buscarBtn, 0, Qt::AlignLeft);
    auto* progreso = new QProgressBar;
    progreso->setObjectName(QStringLiteral("progresoSeries"));
    // An empty range makes the bar a busy indicator, as the length of the search is unknown.
    progreso->setRange(0, 0);
    progreso->setTextVisible(false);
    progreso->setFixedHeight(3);
    v->addWidget(progreso);
    auto* ninguna = piezas_almacen::etiqueta(QStringLiteral("No hay ninguna serie así registrada."),
                                             QStringLiteral("sinSeries"), "cuerpoMediano");
    v->addWidget(ninguna);
    auto* modelo = new ModeloSeries(this);
    lista_ = piezas_almacen::listaTarjetas(QStringLiteral("listaSeries"), modelo, new DelegadoSerie());
    lista_->setResizeMode(QListView::Adjust);
    lista_->setMinimumHeight(280);
    // Mouse events of an item view reach its viewport, not the view itself, so the filter is
    // installed there.
    lista_->viewport()->installEventFilter(this);
    v->addWidget(lista_, 1);
    parteReactiva(w, [c, buscarBtn, progreso, ninguna, modelo, this] {
        const bool ocupado = c->cargando.value();
        const bool buscado = c->buscado.value();
        const QList<SerieArticulo> lista = c->resultados.value();
        buscarBtn->setEnabled(!ocupado);
        progreso->setVisible(ocupado);
        // At most one of the notice and the list is visible. Before the first search and while
        // loading both are hidden; after a search, no results show the notice and three results
        // show the list.
        ninguna->setVisible(!ocupado && buscado && lista.isEmpty());
        lista_->setVisible(!ocupado && buscado && !lista.isEmpty());
        modelo->reemplazar(lista);
    });
    return w;
}

// One panel serves two modes. The article, the series and the months are common; the folio appears
// only when selling, and the entry number and the note only when registering.
QWidget* SeriesPantalla::panelCaptura_() {
    QPointer<SeriesController> c = c_;
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("panelCapturaSeries"));
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(10);
    auto* tarjeta = piezas_almacen::tarjetaArticulo(QStringLiteral("tarjetaArticuloSeries"));
    connect(tarjeta, &QPushButton::clicked, w, [this, c] {
        if (c) lanzar(c->elegirArticulo(this), kOrigenSeries);
    });
    parteReactiva(tarjeta, [c, tarjeta] {
        const auto a = c->articulo.value();
        // Without a chosen article the card shows the prompts instead of a name and sku.
        piezas_almacen::ponerTextosTarjetaArticulo(tarjeta, a ? a->nombre : QStringLiteral("Elige el artículo"),
                                                   a ? a->sku : QStringLiteral("Busca o escanea"));
    });
    v->addWidget(tarjeta);

    AppTextfieldRedondeado::Opciones of;
    of.nombre = QStringLiteral("campoFolioSeries");
    of.etiqueta = QStringLiteral("Folio de la venta");
    of.mayusculas = AppTextfieldRedondeado::Mayusculas::todas;
    auto* folio = campoLigado(w, c->folio, of);
    v->addWidget(folio);

    auto* escanear = new BotonIcono(QStringLiteral("qr_code_scanner"), QStringLiteral("Escanear y agregar"),
                                    QStringLiteral("btnEscanearASerie"));
    connect(escanear, &QToolButton::clicked, w, [this, c] {
        if (c) lanzar(c->escanearASerie(this), kOrigenSeries);
    });
    AppTextfieldRedondeado::Opciones os;
    os.nombre = QStringLiteral("campoSeries");
    os.etiqueta = QStringLiteral("Series (una por renglón)");
    os.mayusculas = AppTextfieldRedondeado::Mayusculas::todas;
    os.lineasMinimas = 6;
    os.lineasMaximas = 6;
    os.controlFinal = escanear;
    // Una serie escaneada queda en su renglón: el Enter del lector baja al siguiente.
    auto* series = campoLigado(w, c->series, os);
    EntradaLectorTeclado::marcarTomaCodigos(series->editor());
    v->addWidget(series);

    auto* numeros = new QHBoxLayout;
    numeros->setSpacing(10);
    AppTextfieldRedondeado::Opciones om;
    om.nombre = QStringLiteral("campoMesesSeries");
    om.etiqueta = QStringLiteral("Meses de garantía");
    om.teclado = Qt::ImhDigitsOnly;
    // The keyboard type is just a hint for on-screen keyboards, so the validator is what restricts
    // typing to digits. It also accepts an empty text, which the controller reads as 0 months.
    om.filtro = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")));
    numeros->addWidget(campoLigado(w, c->meses, om), 1);
    AppTextfieldRedondeado::Opciones oi;
    oi.nombre = QStringLiteral("campoIngresoSeries");
    oi.etiqueta = QStringLiteral("Ingreso # (opcional)");
    oi.teclado = Qt::ImhDigitsOnly;
    // Empty is valid here too: the registration then goes without an entry number.
    oi.filtro = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")));
    auto* ingreso = campoLigado(w, c->ingreso, oi);
    numeros->addWidget(ingreso, 1);
    v->addLayout(numeros);

    AppTextfieldRedondeado::Opciones on;
    on.nombre = QStringLiteral("campoNotaSeries");
    on.etiqueta = QStringLiteral("Nota (opcional)");
    on.largoMaximo = 200;
    auto* nota = campoLigado(w, c->nota, on);
    v->addWidget(nota);

    auto* accion = piezas_almacen::boton({}, QStringLiteral("btnAccionSeries"), QStringLiteral("lleno"));
    connect(accion, &QPushButton::clicked, w, [c] {
        if (!c) return;
        // The mode is read at the moment of the click, so one connection covers both operations.
        // This panel is hidden in search mode, which leaves registering as the other case.
        lanzar(c->modo.value() == ModoSeries::vender ? c->vender() : c->registrar(), kOrigenSeries);
    });
    v->addWidget(accion, 0, Qt::AlignLeft);
    auto* mensaje = piezas_almacen::etiqueta({}, QStringLiteral("mensajeSeries"), "cuerpoMediano");
    v->addWidget(mensaje);
    v->addStretch(1);
    // Refreshes everything that differs between registering and selling, so a change of mode needs
    // no rebuilding of the panel and the bound fields keep their text.
    parteReactiva(w, [c, folio, ingreso, nota, accion, mensaje] {
        const bool vender = c->modo.value() == ModoSeries::vender;
        folio->setVisible(vender);
        ingreso->setVisible(!vender);
        nota->setVisible(!vender);
        const auto& colores = AppTheme::actual().colores;
        accion->setText(vender ? QStringLiteral("Ligar a la venta") : QStringLiteral("Registrar en almacén"));
        accion->setIcon(iconoMaterial(vender ? QStringLiteral("link") : QStringLiteral("save"), colores.onPrimary, 18));
        // Disabled while a request is running, so a second click cannot send the same batch twice.
        accion->setEnabled(!c->cargando.value());
        mensaje->setText(c->mensaje.value());
        // An empty message hides the label, which is how cambiarModo() makes the last result
        // disappear.
        mensaje->setVisible(!c->mensaje.value().isEmpty());
    });
    return w;
}

// Detects a release on a painted chip by computing its rectangle again. Only that case is
// consumed; a release elsewhere on the card follows the list's normal handling.
bool SeriesPantalla::eventFilter(QObject* objeto, QEvent* evento) {
    if (lista_ && objeto == lista_->viewport() && evento->type() == QEvent::MouseButtonRelease) {
        const auto* raton = static_cast<QMouseEvent*>(evento);
        // The event's position and indexAt() both use viewport coordinates, so no conversion is
        // needed until the menu asks for a global point.
        const QModelIndex i = lista_->indexAt(raton->position().toPoint());
        if (i.isValid()) {
            // visualRect() covers the whole row; without the gap it is the same card rectangle
            // that paint() passes to chip().
            const QRect tarjeta = lista_->visualRect(i).adjusted(0, 0, 0, -DelegadoSerie::kAire);
            if (DelegadoSerie::chip(tarjeta, i.data(RolEstadoSerie).toString()).contains(raton->position().toPoint())) {
                menuEstado_(i.row(), lista_->viewport()->mapToGlobal(raton->position().toPoint()));
                // Returning true stops the release here, so the list does not also treat it as a
                // click on the row.
                return true;
            }
        }
    }
    return QWidget::eventFilter(objeto, evento);
}

// The row is checked against the current results, because it comes from the view and is used as an
// index into the controller's list.
void SeriesPantalla::menuEstado_(int fila, const QPoint& donde) {
    QPointer<SeriesController> c = c_;
    if (!c || fila < 0 || fila >= c->resultados.value().size()) return;
    // A copy, so the chosen state applies to the series that was clicked even if the results
    // change while the menu is open.
    const SerieArticulo serie = c->resultados.value().at(fila);
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("menuEstadoSerie"));
    menu->setToolTip(QStringLiteral("Cambiar estado"));
    // popup() returns at once, so the menu has to outlive this method; it deletes itself when
    // closed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const QString& estado : estadosSerie()) {
        // A blank series carrying just the state gives its readable name, so the menu uses the
        // same wording as the chip.
        SerieArticulo muestra;
        muestra.estado = estado;
        QAction* a = menu->addAction(muestra.estadoLegible());
        a->setObjectName(estado);
        // The raw code is what gets sent; the readable name is only for display.
        connect(a, &QAction::triggered, this, [c, serie, estado] {
            if (c) lanzar(c->cambiarEstado(serie, estado), kOrigenSeries);
        });
    }
    menu->popup(donde);
}

} // namespace nuvra
