/*
 * Draws the compatible articles of one article as tabs, each holding a sideways strip of cards,
 * and also offers that same section inside a closable sheet. The section paints first with what it
 * was given, then reads the grouped manual relations in the background and paints again. Every
 * redraw empties the layout and recalculates the tabs from the stored data, so a change of data or
 * tab ends in reconstruir_(). The cards know nothing of the section: they only run the callbacks
 * handed to them. The installer at the end publishes the section and the sheet through
 * EnlacesArticulos.
 */
#include "modulos/articulos/compatibles/articulos_compatibles_seccion.h"

#include "core/diagnostics/fallo_imagen_remota.h"
#include "core/formato/formato_moneda.h"
#include "core/network/url_helpers.h"
#include "core/theme/app_theme.h"
#include "core/theme/contraste.h"
#include "core/theme/icono_material.h"
#include "core/ui/dialogo_tarjeta.h"
#include "core/ui/imagen_segundo_plano.h"
#include "core/ui/ventana_overlay.h"
#include "marco/lanzar.h"
#include "marco/navegacion/navegador.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "modulos/articulos/listar_articulos/enlaces_articulos.h"
#include "modulos/articulos/services/articulos_compatibles_service.h"
#include "services/api_articulo_service.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>

namespace nuvra {

namespace {

// Pixel sizes, except lineasNombre, which counts text lines. The values are filled by position in
// medidas(), so a field added or moved here has to be added or moved in both lists there.
struct MedidasCompatibles {
    int anchoTarjeta, altoTira, altoPestanas, espacioArriba, espacioTitulo, lineasNombre;
};

// The compact set gives 132 px cards with two-line names in a 188 px strip; the normal one gives
// 168 px cards with three-line names in a 210 px strip.
MedidasCompatibles medidas(bool compacto) {
    return compacto ? MedidasCompatibles{132, 188, 34, 2, 4, 2} : MedidasCompatibles{168, 210, 38, 12, 8, 3};
}

// Used when the owner supplies no action of its own for a tapped card, and by the sheet after it
// closes. The whole article travels in the route arguments; without a current navigator nothing
// happens.
void abrirDetalleCompatible(const ArticuloListaItem& a) {
    if (auto* nav = Navegador::actual())
        nav->irA(QStringLiteral("/detalle-articulo"), QVariantMap{{QStringLiteral("articulo"), QVariant::fromValue(a)}});
}

// La tira de tarjetas: la rueda la corre de lado y se arrastra con el ratón.
class TiraHorizontal : public QScrollArea {
public:
    // The content keeps its own width, because a resizable one would be fitted to the viewport.
    // The filter on the viewport is what lets eventFilter() see the presses and moves that make up
    // a drag.
    explicit TiraHorizontal(QWidget* parent) : QScrollArea(parent) {
        setFrameShape(QFrame::NoFrame);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setWidgetResizable(false);
        viewport()->installEventFilter(this);
    }

protected:
    // Turns vertical wheel movement into horizontal scrolling: with the bar at 0, a notch of -120
    // moves it to 120, and the clamp stops it at either end.
    void wheelEvent(QWheelEvent* e) override {
        const int dy = e->angleDelta().y();
        if (dy != 0) {
            QScrollBar* b = horizontalScrollBar();
            b->setValue(std::clamp(b->value() - dy, 0, b->maximum()));
        }
        // Accepted even when the strip is already at its end, so the wheel does not go on to
        // scroll whatever contains it.
        e->accept();
    }
    // A drag is measured from where it began, not from the previous move: pressing at x 200 with
    // the bar at 50 and moving to x 170 gives dx -30 and a bar value of 80. The event is then
    // passed on to the base class, so nothing is swallowed here.
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == viewport()) {
            if (e->type() == QEvent::MouseButtonPress) {
                inicio_ = static_cast<QMouseEvent*>(e)->position().toPoint();
                valor_ = horizontalScrollBar()->value();
            } else if (e->type() == QEvent::MouseMove && inicio_) {
                const int dx = static_cast<QMouseEvent*>(e)->position().toPoint().x() - inicio_->x();
                horizontalScrollBar()->setValue(valor_ - dx);
            } else if (e->type() == QEvent::MouseButtonRelease) {
                inicio_.reset();
            }
        }
        return QScrollArea::eventFilter(o, e);
    }

private:
    // Empty while no drag has been recorded; valor_ only has meaning while this holds a point.
    std::optional<QPoint> inicio_;
    int valor_ = 0;
};

// Una tarjeta: la foto (con "Agotado" si no hay existencias), el nombre, el precio y "Agregar".
class TarjetaCompatible : public QFrame {
public:
    // Both callbacks may be empty. The card opens with a generic icon in the photo box, and the
    // real image replaces it later if the download succeeds.
    TarjetaCompatible(const ArticuloListaItem& a, const MedidasCompatibles& m, std::function<void()> alTocar,
                      std::function<void()> alAgregar, QWidget* parent)
        : QFrame(parent), alTocar_(std::move(alTocar)) {
        // The id makes the name specific to the article, and the style below selects by that name
        // so that the border and background do not spread to the labels inside, which are frames
        // too.
        setObjectName(QStringLiteral("tarjetaCompatible%1").arg(a.idArticulo));
        setFixedWidth(m.anchoTarjeta);
        setCursor(Qt::PointingHandCursor);
        const auto& c = AppTheme::actual().colores;
        setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: 12px; }")
                          .arg(objectName(), c.surfaceContainerLow.name(), c.outlineVariant.name()));
        auto* col = new QVBoxLayout(this);
        col->setContentsMargins(6, 6, 6, 6);
        col->setSpacing(4);
        foto_ = new QLabel(this);
        foto_->setAlignment(Qt::AlignCenter);
        // Lo que deja la tira después del nombre, el precio y el botón.
        foto_->setFixedHeight(m.lineasNombre == 2 ? 56 : 72);
        foto_->setStyleSheet(QStringLiteral("background: white; border-radius: 8px;"));
        // El cuadro de la foto es blanco en los dos temas: el icono se mide contra él.
        const QColor tenue =
            colorLegibleSobre(AppTheme::actual().colores.onSurfaceVariant, QColor(Qt::white), kContrasteGrafico);
        foto_->setPixmap(iconoMaterial(QStringLiteral("inventory_2"), tenue, 40).pixmap(40, 40));
        col->addWidget(foto_);
        // Zero and negative stock both count as sold out. The badge is a child of the photo label
        // and sits outside any layout, so it stays at its corner when the pixmap underneath is
        // replaced.
        if (a.stock <= 0) {
            auto* agotado = new QLabel(QStringLiteral("Agotado"), foto_);
            agotado->setObjectName(QStringLiteral("agotadoCompatible"));
            agotado->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 6px; padding: 1px 6px; "
                                                  "font-size: 11px; font-weight: 600;")
                                       .arg(c.errorContainer.name(), c.onErrorContainer.name()));
            agotado->move(4, 4);
        }
        auto* nombre = new QLabel(this);
        nombre->setObjectName(QStringLiteral("nombreCompatible"));
        nombre->setWordWrap(true);
        QFont f = nombre->font();
        f.setPixelSize(12);
        f.setWeight(QFont::DemiBold);
        nombre->setFont(f);
        const QFontMetrics fm(f);
        // The height is reserved for the full number of lines even when the name is short, so
        // prices and buttons line up across the strip. A longer name is cut, which is why the
        // tooltip carries it whole.
        nombre->setFixedHeight(fm.lineSpacing() * m.lineasNombre);
        nombre->setText(a.nombre);
        nombre->setToolTip(a.nombre);
        col->addWidget(nombre);
        auto* precio = new QLabel(formatoMoneda(a.precioVenta, {.decimales = 0}), this);
        precio->setObjectName(QStringLiteral("precioCompatible"));
        QFont fp = precio->font();
        fp.setBold(true);
        precio->setFont(fp);
        col->addWidget(precio);
        auto* agregar = new QPushButton(iconoMaterial(QStringLiteral("add_shopping_cart"), c.onSecondaryContainer, 16),
                                        QStringLiteral("Agregar"), this);
        agregar->setObjectName(QStringLiteral("agregarCompatible"));
        agregar->setProperty("tipo", QStringLiteral("tonal"));
        agregar->setFixedHeight(32);
        // Inside a dialog a push button would otherwise become a candidate for the Enter key.
        agregar->setAutoDefault(false);
        // Calling an empty std::function throws, hence the check; without a callback the button is
        // still shown but does nothing.
        connect(agregar, &QPushButton::clicked, this, [f2 = std::move(alAgregar)] {
            if (f2) f2();
        });
        col->addWidget(agregar);
        // An article with no image, or with only blanks as its address, starts no download and
        // keeps the icon.
        const QString url = a.primeraImagenDisponible().value_or(QString()).trimmed();
        if (!url.isEmpty()) lanzar(cargar_(url), QStringLiteral("Compatible"));
    }

protected:
    void mouseReleaseEvent(QMouseEvent* e) override {
        // Counts as a tap only if the left button is released within the card. Clicks on "Agregar"
        // are taken by the button itself, so adding does not also open the article.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && alTocar_) alTocar_();
    }

private:
    // The address is taken by value because the coroutine goes on after the constructor's local
    // string is gone.
    QCoro::Task<> cargar_(QString url) {
        // The card can be destroyed by a redraw while the download is pending. This pointer then
        // becomes null, and after the wait the code touches only it and local copies, not the
        // card.
        QPointer<QLabel> foto(foto_);
        const int alto = foto_->height();
        // Se lee ya del tamaño de la foto del renglón, fuera de la ventana.
        const QSize tamano(foto_->width() > 0 ? foto_->width() : alto, alto);
        auto descarga = descargarImagenRemota(urlImagenArticuloPantalla(url), tamano, AjusteImagen::contener);
        const auto img = co_await intentar(descarga);
        // A failed download is recorded and the icon stays; the user sees no error.
        if (!img) {
            registrarFalloImagenRemota(img.fallo(), QStringLiteral("Compatible"), url);
            co_return;
        }
        // Ya del tamaño de la foto: escalarla aquí solo agranda la que llegó más chica.
        if (foto) foto->setPixmap(QPixmap::fromImage(img->scaled(tamano, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    }

    std::function<void()> alTocar_;
    QLabel* foto_ = nullptr;
};

} // namespace

// Order does not matter: {3, 5} and {5, 3} are the same, while {3, 5} and {3, 7} are not.
// ponerDatos() uses this so that a mere reordering does not trigger another read.
bool ArticulosCompatiblesSeccion::mismosIdsRelacionados(const QList<qint64>& anteriores, const QList<qint64>& nuevos) {
    if (anteriores.size() != nuevos.size()) return false;
    for (qint64 id : nuevos)
        if (!anteriores.contains(id)) return false;
    return true;
}

// Picks the hint from the tag groups, trimmed and in lower case. Groups "Interfaz " and "FIBRA"
// give the advice to add a brand; adding a tag of group "Marca" switches to the general message.
QString ArticulosCompatiblesSeccion::mensajeSinCompatibles(const ArticuloListaItem& a) {
    QStringList grupos;
    for (const EtiquetaArticulo& e : a.etiquetas) {
        const QString g = e.nombreGrupo.value_or(QString()).trimmed().toLower();
        if (!g.isEmpty()) grupos << g;
    }
    // all_of is true for an empty list, so the first condition keeps articles without any named
    // group out of the interface-only message.
    const bool soloInterfaz = !grupos.isEmpty() && std::all_of(grupos.cbegin(), grupos.cend(), [](const QString& g) {
        return g == u"interfaz" || g == u"fibra";
    });
    if (soloInterfaz)
        return QStringLiteral(u"Solo Interfaz/Fibra no alcanza. Agrega Marca (ej. Hikvision) en ambos productos, o "
                              u"vincúlalos en Editar → Productos relacionados.");
    return QStringLiteral("Sin compatibles con las etiquetas actuales. Revisa Marca, Tipo señal e Interfaz.");
}

// The layout has to exist before reconstruir_() empties and fills it. That first pass runs with no
// grouped relations, so there is something to see before the read ends.
ArticulosCompatiblesSeccion::ArticulosCompatiblesSeccion(Datos datos, QWidget* parent)
    : QWidget(parent), d_(std::move(datos)) {
    setObjectName(QStringLiteral("articulosCompatiblesSeccion"));
    col_ = new QVBoxLayout(this);
    col_->setContentsMargins(0, medidas(d_.compacto).espacioArriba, 0, 0);
    col_->setSpacing(0);
    reconstruir_();
    lanzar(cargarRelacionesAgrupadas_(), QStringLiteral("ArticulosCompatibles"));
}

void ArticulosCompatiblesSeccion::ponerDatos(Datos datos) {
    // Compared before the move below, which overwrites the old data and leaves the new argument
    // emptied.
    const bool mismo = datos.articulo.idArticulo == d_.articulo.idArticulo &&
                       datos.articulo.idCategoriaArticulo == d_.articulo.idCategoriaArticulo &&
                       mismosIdsRelacionados(d_.idsRelacionados, datos.idsRelacionados);
    d_ = std::move(datos);
    // A new catalogue, title or callback still needs a redraw, but the chosen tab and the
    // relations already read remain valid and are kept.
    if (mismo) {
        reconstruir_();
        return;
    }
    // These relations belong to the previous data; left in place, they would feed the redraw that
    // happens before the new read finishes.
    relaciones_.clear();
    pestana_ = 0;
    reconstruir_();
    lanzar(cargarRelacionesAgrupadas_(), QStringLiteral("ArticulosCompatibles"));
}

QCoro::Task<> ArticulosCompatiblesSeccion::cargarRelacionesAgrupadas_() {
    auto* api = buscarSiExiste<ApiArticuloService>();
    if (!api) co_return;
    // Remembered before the wait, since ponerDatos() can change the article meanwhile.
    const qint64 id = d_.articulo.idArticulo;
    // The task is kept in a named local so that it lives in the coroutine frame for as long as it
    // is awaited.
    auto lectura = api->obtenerRelacionesAgrupadas(id);
    auto r = co_await intentar(lectura);
    // Sin las relaciones, las pestañas salen de los relacionados que ya se conocen.
    if (!r) co_return;
    // Drops a late answer: if the read was for article 7 and the section now shows 9, the
    // relations of 7 are not stored.
    if (d_.articulo.idArticulo != id) co_return;
    relaciones_ = std::move(*r);
    // The new relations can change which tabs there are, so an earlier index might point at a
    // different group.
    pestana_ = 0;
    reconstruir_();
}

// Safe to call repeatedly, as it starts from an empty column each time. It reads d_, relaciones_
// and pestana_, which must be up to date beforehand.
void ArticulosCompatiblesSeccion::reconstruir_() {
    // takeAt() hands over the layout item but not its widget, so each is disposed of separately;
    // spacings have no widget. Hiding at once matters because deleteLater() waits for the event
    // loop, and the old widgets would otherwise show next to the new ones.
    while (QLayoutItem* it = col_->takeAt(0)) {
        if (QWidget* w = it->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete it;
    }
    const MedidasCompatibles m = medidas(d_.compacto);
    const auto& colores = AppTheme::actual().colores;
    const QList<GrupoArticulosCompatibles> pestanas = ArticulosCompatiblesService().calcularCompatiblesAgrupados(
        d_.articulo, d_.catalogo, d_.idsExcluidos, d_.idsRelacionados, relaciones_);
    if (pestanas.isEmpty()) {
        // With neither tags nor related articles the advice is to start tagging; otherwise the
        // message depends on the tags present.
        const bool sinNada = d_.articulo.etiquetas.isEmpty() && d_.idsRelacionados.isEmpty();
        auto* texto = new QLabel(sinNada ? QStringLiteral("Etiqueta los productos para ver compatibles.")
                                         : mensajeSinCompatibles(d_.articulo));
        texto->setObjectName(QStringLiteral("textoSinCompatibles"));
        texto->setWordWrap(true);
        texto->setStyleSheet(QStringLiteral("QLabel { font-size: 12px; color: %1; }").arg(colores.onSurfaceVariant.name()));
        col_->addWidget(texto);
        return;
    }
    // The stored index can exceed the tabs that remain: index 3 with two tabs selects 1. The list
    // is not empty at this point, so the upper limit is at least 0.
    const int elegida = std::clamp(pestana_, 0, int(pestanas.size()) - 1);
    if (!d_.titulo.trimmed().isEmpty()) {
        auto* titulo = new QLabel(d_.titulo);
        titulo->setObjectName(QStringLiteral("tituloCompatibles"));
        QFont f = titulo->font();
        f.setBold(true);
        titulo->setFont(f);
        col_->addWidget(titulo);
        col_->addSpacing(m.espacioTitulo);
    }
    // A single group needs no selector, so the strip is shown directly.
    if (pestanas.size() >= 2) {
        auto* tira = new QWidget;
        tira->setObjectName(QStringLiteral("pestanasCompatibles"));
        tira->setFixedHeight(m.altoPestanas);
        auto* fila = new QHBoxLayout(tira);
        fila->setContentsMargins(0, 0, 0, 0);
        fila->setSpacing(18);
        for (int i = 0; i < pestanas.size(); ++i) {
            auto* b = new QToolButton;
            b->setObjectName(QStringLiteral("pestanaCompatibles%1").arg(i));
            b->setText(pestanas[i].titulo);
            b->setAutoRaise(true);
            const bool sel = i == elegida;
            b->setStyleSheet(QStringLiteral("QToolButton { border: none; border-bottom: %1px solid %2; color: %3; "
                                            "font-weight: %4; padding: 2px 0px; }")
                                 .arg(sel ? QStringLiteral("2.5") : QStringLiteral("0"), colores.primary.name(),
                                      sel ? colores.primary.name() : colores.onSurfaceVariant.name(),
                                      sel ? QStringLiteral("700") : QStringLiteral("600")));
            // The redraw is queued because it disposes of the very button that is emitting the
            // click. It runs once the signal has returned, and is dropped if the section is
            // destroyed first.
            connect(b, &QToolButton::clicked, this, [this, i] {
                pestana_ = i;
                QMetaObject::invokeMethod(this, [this] { reconstruir_(); }, Qt::QueuedConnection);
            });
            fila->addWidget(b);
        }
        fila->addStretch(1);
        col_->addWidget(tira);
        col_->addSpacing(8);
    }
    auto* tira = new TiraHorizontal(this);
    tira->setObjectName(QStringLiteral("tiraCompatibles-%1-%2").arg(d_.articulo.idArticulo).arg(elegida));
    tira->setFixedHeight(m.altoTira);
    auto* contenido = new QWidget;
    auto* fila = new QHBoxLayout(contenido);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(8);
    for (const ArticuloCompatibleSugerido& s : pestanas[elegida].items) {
        // The article and callbacks are copied into the lambdas: the list of tabs dies when this
        // method returns, and ponerDatos() may replace d_, while the cards live on.
        const ArticuloListaItem a = s.articulo;
        const auto abrir = d_.alAbrirArticulo;
        const auto agregar = d_.alAgregar;
        fila->addWidget(new TarjetaCompatible(
            a, m,
            [abrir, a] {
                if (abrir)
                    abrir(a);
                else
                    abrirDetalleCompatible(a);
            },
            [agregar, a] {
                if (agregar) agregar(a);
            },
            contenido));
    }
    // Done after the last card is added, because the strip does not resize its content. The height
    // is then the larger of two figures: with a 188 px minimum, a 190 px hint and a 14 px scroll
    // bar, it is 190 + 14 + 2 = 206.
    contenido->adjustSize();
    // Con fuentes más grandes la tarjeta no se corta: la tira crece a lo que mide.
    tira->setFixedHeight(std::max(m.altoTira, contenido->sizeHint().height() +
                                                  tira->horizontalScrollBar()->sizeHint().height() + 2));
    // The scroll area takes ownership of the content here, and with it of the cards.
    tira->setWidget(contenido);
    col_->addWidget(tira);
}

// --- Hoja ---

namespace {

// Dialog that shows a loading text, asks the supplied function for the manually related ids, and
// then replaces the text with a section built from them.
class HojaCompatibles : public DialogoTarjeta {
public:
    HojaCompatibles(QWidget* ventana, ArticuloListaItem articulo,
                    std::function<QCoro::Task<QList<qint64>>(qint64)> obtener, QList<ArticuloListaItem> catalogo,
                    std::function<void(ArticuloListaItem)> alAgregar)
        : DialogoTarjeta(ventana, 560), articulo_(std::move(articulo)), catalogo_(std::move(catalogo)),
          alAgregar_(std::move(alAgregar)) {
        setObjectName(QStringLiteral("hojaCompatibles"));
        auto* cabeza = new QHBoxLayout;
        auto* textos = new QVBoxLayout;
        auto* titulo = new QLabel(QStringLiteral("Compatibles"), tarjeta());
        QFont f = titulo->font();
        f.setBold(true);
        titulo->setFont(f);
        textos->addWidget(titulo);
        auto* nombre = new QLabel(articulo_.nombre, tarjeta());
        nombre->setWordWrap(true);
        // Leaves room for about two lines of the name, so a very long one does not push the
        // section down.
        nombre->setMaximumHeight(nombre->fontMetrics().lineSpacing() * 2 + 4);
        textos->addWidget(nombre);
        cabeza->addLayout(textos, 1);
        auto* cerrar = new QToolButton(tarjeta());
        cerrar->setObjectName(QStringLiteral("cerrarHojaCompatibles"));
        cerrar->setToolTip(QStringLiteral("Cerrar"));
        cerrar->setIcon(iconoMaterial(QStringLiteral("close"), AppTheme::actual().colores.onSurface, 22));
        cerrar->setAutoRaise(true);
        connect(cerrar, &QToolButton::clicked, this, [this] { cerrarCon({}); });
        cabeza->addWidget(cerrar, 0, Qt::AlignTop);
        columna()->addLayout(cabeza);
        cuerpo_ = new QVBoxLayout;
        columna()->addLayout(cuerpo_);
        auto* cargando = new QLabel(QStringLiteral("Cargando…"), tarjeta());
        cargando->setObjectName(QStringLiteral("cargandoHojaCompatibles"));
        cuerpo_->addWidget(cargando);
        // Launched last, since the coroutine empties and refills cuerpo_, which must already be in
        // place.
        lanzar(cargar_(std::move(obtener)), QStringLiteral("CompatiblesArticuloBottomSheet"));
    }

private:
    QCoro::Task<> cargar_(std::function<QCoro::Task<QList<qint64>>(qint64)> obtener) {
        QList<qint64> ids;
        QString error;
        // Without a function to ask, the list stays empty and that is not treated as an error.
        if (obtener) {
            auto lectura = obtener(articulo_.idArticulo);
            auto leidos = co_await intentar(lectura);
            if (leidos)
                ids = std::move(*leidos);
            else
                error = QStringLiteral(u"No se pudieron cargar los vínculos manuales");
        }
        // Removes the loading text whether the read succeeded or failed.
        while (QLayoutItem* it = cuerpo_->takeAt(0)) {
            if (QWidget* w = it->widget()) {
            w->hide();
            w->deleteLater();
        }
            delete it;
        }
        // The failure is shown above the section, not instead of it: compatibles found through
        // tags can still appear with no manual ids.
        if (!error.isEmpty()) {
            auto* l = new QLabel(error, tarjeta());
            l->setObjectName(QStringLiteral("errorHojaCompatibles"));
            l->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::actual().colores.error.name()));
            cuerpo_->addWidget(l);
        }
        // The title is left empty because the sheet has its own heading, and compacto stays false,
        // so the larger sizes apply.
        ArticulosCompatiblesSeccion::Datos d;
        d.articulo = articulo_;
        d.catalogo = catalogo_;
        d.alAgregar = alAgregar_;
        d.idsRelacionados = ids;
        // Closes the sheet before navigating, so that it does not remain over the detail screen.
        // The article arrives by value, and nothing of the sheet is used after closing.
        d.alAbrirArticulo = [this](ArticuloListaItem a) {
            cerrarCon({});
            abrirDetalleCompatible(a);
        };
        cuerpo_->addWidget(new ArticulosCompatiblesSeccion(std::move(d), tarjeta()));
    }

    ArticuloListaItem articulo_;
    QList<ArticuloListaItem> catalogo_;
    std::function<void(ArticuloListaItem)> alAgregar_;
    QVBoxLayout* cuerpo_ = nullptr;
};

} // namespace

// Completes when the sheet is closed, or immediately when there is no window to put it over; in
// that case obtener is not called.
QCoro::Task<> CompatiblesArticuloBottomSheet::mostrar(ArticuloListaItem articulo,
                                                      std::function<QCoro::Task<QList<qint64>>(qint64)> obtener,
                                                      QList<ArticuloListaItem> catalogo,
                                                      std::function<void(ArticuloListaItem)> alAgregar) {
    QWidget* ventana = ventanaParaOverlay();
    if (!ventana) co_return;
    auto tarea = DialogoKit::abrirYEsperar(new HojaCompatibles(
        ventana, std::move(articulo), std::move(obtener), std::move(catalogo), std::move(alAgregar)));
    co_await std::move(tarea);
}

// Has to run before the links are used; running it again simply assigns them anew.
void instalarEnlacesCompatiblesArticulo() {
    auto& e = EnlacesArticulos::actuales();
    e.crearSeccionCompatibles = [](const ArticuloListaItem& articulo, const QList<ArticuloListaItem>& catalogo,
                                   const QList<qint64>& relacionados, const QList<qint64>& excluir,
                                   std::function<void(ArticuloListaItem)> alAgregar, QWidget* padre) -> QWidget* {
        ArticulosCompatiblesSeccion::Datos d;
        d.articulo = articulo;
        d.catalogo = catalogo;
        d.idsRelacionados = relacionados;
        // The caller's list becomes a set, so repeated ids collapse into one.
        d.idsExcluidos = QSet<qint64>(excluir.cbegin(), excluir.cend());
        d.alAgregar = std::move(alAgregar);
        // Selects the small sizes. No action for opening an article is set, so tapping a card goes
        // to the detail route.
        d.compacto = true;
        return new ArticulosCompatiblesSeccion(std::move(d), padre);
    };
    // The lambda captures nothing and takes its arguments by value, so everything it needs is held
    // in the coroutine frame until the sheet closes.
    e.mostrarCompatibles = [](ArticuloListaItem articulo,
                              std::function<QCoro::Task<QList<qint64>>(qint64)> cargar,
                              QList<ArticuloListaItem> catalogo,
                              std::function<void(ArticuloListaItem)> alElegir) -> QCoro::Task<> {
        auto tarea = CompatiblesArticuloBottomSheet::mostrar(std::move(articulo), std::move(cargar),
                                                             std::move(catalogo), std::move(alElegir));
        co_await std::move(tarea);
    };
}

} // namespace nuvra
