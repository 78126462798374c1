/*
 * Lets a user search for products, attach them to the article being edited under a compatibility
 * group, and copy those links to other products. Typing filters the local catalogue at once and,
 * after a pause, starts a search through a callback; a counter that grows with each text change
 * makes late answers drop out. The selection itself lives in the inputs supplied by the owner: the
 * widget reports additions, removals and groups through callbacks and rebuilds its rows and chips
 * from those inputs on every redraw. Copying goes through a separate dialog that returns
 * destination ids, which are then saved one after another. Thumbnails are drawn on the spot in
 * whatever state the photo is in, and drawn again when it arrives.
 */
#include "modulos/articulos/compartido/selector_productos_relacionados.h"

#include "core/diagnostics/fallo_imagen_remota.h"
#include "core/network/url_helpers.h"
#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/app_modal_pantalla_completa.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/boton_icono.h"
#include "core/ui/dialogo_tarjeta.h"
#include "core/ui/fila_ajustable.h"
#include "core/ui/imagen_segundo_plano.h"
#include "core/ui/miniaturas_remotas.h"
#include "core/ui/ventana_overlay.h"
#include "marco/lanzar.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "modulos/articulos/compartido/nodo_combo_jerarquia.h"
#include "modulos/articulos/services/busqueda_articulos_service.h"
#include "services/api_articulo_service.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

namespace nuvra {

namespace {

QString nombreVisibleRelacionado(const ArticuloListaItem& a) {
    return a.nombre;
}

// Plain text is forced because these labels also show product and group names, and Qt would
// otherwise try to detect markup in them. The style name travels as a dynamic property.
QLabel* textoRelacionados(const QString& t, const char* estilo, QWidget* padre) {
    auto* l = new QLabel(t, padre);
    l->setProperty("estiloTexto", QString::fromLatin1(estilo));
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    return l;
}

// Empties the layout so redibujar_ can fill it again. takeAt hands the item over to the caller,
// and deleting a layout item does not delete its widget, so the two are disposed of separately.
void vaciarFilaRelacionados(QLayout* l) {
    while (auto* item = l->takeAt(0)) {
        if (auto* w = item->widget()) {
            // Puede ser el botón que se acaba de tocar: se va después, sin su nombre.
            w->hide();
            w->setObjectName(QString());
            // deleteLater and not delete: a clicked handler of a button inside this widget may
            // still be on the call stack when redibujar_ gets here.
            w->deleteLater();
        }
        delete item;
    }
}

// Las fotos de la lista y de los chips, que se rehacen con cada cambio.
MiniaturasRemotas& fotosRelacionados() {
    // Built on first use and shared by the result rows, the chips and the copy dialog, so it
    // outlives any single list or selector.
    static MiniaturasRemotas fotos(QStringLiteral("Relacionados"),
                                   [](std::exception_ptr fallo, const QString& que, const QString& direccion) {
                                       registrarFalloImagenRemota(std::move(fallo), que, direccion);
                                   });
    return fotos;
}

} // namespace

// Paints a 48 px rounded tile, or a 24 px circle for an avatar, and returns it with the name of
// the photo state. It returns at once whatever the state is; `alLlegar` goes along with the photo
// request so the caller can ask for the thumbnail again later. With no image address nothing is
// requested and the state stays "sinFoto".
MiniaturaRelacionado miniaturaRelacionado(const ArticuloListaItem& articulo, bool avatar, qreal dpr,
                                          QObject* guardia, std::function<void()> alLlegar) {
    const auto& c = AppTheme::actual().colores;
    const int lado = avatar ? 24 : 48;
    const int icono = avatar ? 14 : 22;
    // The canvas is measured in device pixels but painted in logical ones: with a ratio of 1.5 a
    // 48 px tile gets 72 by 72 real pixels, while the drawing below still works from 0 to 48. The
    // fill with transparency matters because a new pixmap has undefined content and the shape
    // leaves the corners uncovered.
    QPixmap lienzo(QSize(lado, lado) * dpr);
    lienzo.setDevicePixelRatio(dpr);
    lienzo.fill(Qt::transparent);
    QPainter p(&lienzo);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath forma;
    if (avatar)
        forma.addEllipse(QRectF(0, 0, lado, lado));
    else
        forma.addRoundedRect(QRectF(0, 0, lado, lado), 8, 8);
    p.fillPath(forma, c.surfaceContainerHighest);
    MiniaturaRelacionado r;
    r.estado = QStringLiteral("sinFoto");
    const QString url = articulo.primeraImagenDisponible().value_or(QString()).trimmed();
    QImage imagen;
    if (!url.isEmpty()) {
        // The photo is requested in device pixels, the same size as the canvas, so it is not
        // enlarged on dense screens.
        const QSize pixeles(qRound(lado * dpr), qRound(lado * dpr));
        const QString que = avatar ? QStringLiteral("Avatar relacionado") : QStringLiteral("Miniatura relacionado");
        switch (fotosRelacionados().pedir(urlImagenArticuloPantalla(url), pixeles, que, guardia, std::move(alLlegar),
                                          &imagen)) {
        case MiniaturasRemotas::Estado::lista:
            r.estado = QStringLiteral("imagen");
            break;
        case MiniaturasRemotas::Estado::fallida:
            r.estado = QStringLiteral("fallo");
            break;
        case MiniaturasRemotas::Estado::cargando:
            r.estado = QStringLiteral("cargando");
            break;
        }
    }
    // Centres the icon: (48 - 22) / 2 = 13 px of margin in a tile, (24 - 14) / 2 = 5 px in an
    // avatar.
    const QRect centro((lado - icono) / 2, (lado - icono) / 2, icono, icono);
    if (r.estado == u"imagen") {
        // The clip gives the photo the rounded or circular outline; without it the square image
        // would cover the transparent corners.
        p.setClipPath(forma);
        p.drawImage(QRectF(0, 0, lado, lado), imagen);
    } else if (r.estado == u"fallo") {
        iconoMaterial(QStringLiteral("broken_image"), c.onSurfaceVariant, icono).paint(&p, centro);
    } else if (r.estado == u"cargando") {
        // Un anillo quieto: la lista no se repinta por cada cuadro de una animación.
        const int d = avatar ? 12 : 16;
        QPen pluma(c.primary, 2);
        pluma.setCapStyle(Qt::RoundCap);
        p.setPen(pluma);
        // Qt counts arcs in sixteenths of a degree, positive being counterclockwise. This one
        // starts at twelve o'clock and runs 270 degrees clockwise, ending at nine, which leaves
        // the upper left quarter open.
        p.drawArc(QRectF((lado - d) / 2.0, (lado - d) / 2.0, d, d), 90 * 16, -270 * 16);
    } else {
        iconoMaterial(QStringLiteral("inventory_2"), c.onSurfaceVariant, icono).paint(&p, centro);
    }
    // The painter has to let go of the canvas before the pixmap is shared with the result.
    p.end();
    r.pixmap = lienzo;
    return r;
}

namespace {} // namespace

namespace {

// These roles start after Qt::UserRole because that one is already taken: it holds the position in
// resultados_ in the selector's list and the article id in the copy dialog's list.
constexpr int kRolIdMiniatura = Qt::UserRole + 1;
constexpr int kRolEstadoFoto = Qt::UserRole + 2;

// La miniatura como icono de la fila: al llegar la foto se busca la fila por id, porque la
// lista pudo rehacerse mientras tanto.
void ponerMiniaturaFila(QListWidget* lista, QListWidgetItem* item, const ArticuloListaItem& a) {
    // The id is stored before the photo is requested, since the arrival callback finds its row by
    // this value.
    item->setData(kRolIdMiniatura, a.idArticulo);
    QPointer<QListWidget> guardia(lista);
    // The callback keeps the list in a QPointer and the article by value, never the item:
    // redibujar_ and the dialog's repaint clear the list and destroy its items, so an item pointer
    // could be stale by the time the photo arrives. Each row that carries the id goes through this
    // function again, and a list that no longer shows the article is left as it is.
    const auto m = miniaturaRelacionado(a, false, lista->devicePixelRatioF(), lista, [guardia, a] {
        if (!guardia) return;
        for (int i = 0; i < guardia->count(); ++i)
            if (guardia->item(i)->data(kRolIdMiniatura).toLongLong() == a.idArticulo)
                ponerMiniaturaFila(guardia, guardia->item(i), a);
    });
    item->setIcon(QIcon(m.pixmap));
    item->setData(kRolEstadoFoto, m.estado);
}

// Same idea as for the rows, but a chip's avatar belongs to one article, so guarding the label is
// enough. If the chip was rebuilt in the meantime the guard is null and nothing happens; the new
// avatar made its own request.
void ponerAvatarChip(QLabel* avatar, const ArticuloListaItem& a) {
    QPointer<QLabel> guardia(avatar);
    const auto m = miniaturaRelacionado(a, true, avatar->devicePixelRatioF(), avatar, [guardia, a] {
        if (guardia) ponerAvatarChip(guardia, a);
    });
    avatar->setPixmap(m.pixmap);
    avatar->setProperty("estadoFoto", m.estado);
}

} // namespace

// Both the typed text and the product fields pass through here before they are compared, so the
// two sides of a match are always normalised the same way.
QString normalizarRelacionado(const QString& texto) {
    return BusquedaArticulosService::normalizarTexto(texto);
}

// Builds the fixed widgets once; what changes later is filled in by redibujar_. That is why the
// call to it comes last: it touches all of these widgets and expects elegidos_ to have its layout
// already.
SelectorProductosRelacionados::SelectorProductosRelacionados(EntradasProductosRelacionados entradas,
                                                             QWidget* parent)
    : QWidget(parent)
    , e_(std::move(entradas)) {
    setObjectName(QStringLiteral("selectorProductosRelacionados"));
    auto* c = new QVBoxLayout(this);
    c->setContentsMargins(0, 0, 0, 0);
    c->setSpacing(8);
    c->addWidget(textoRelacionados(
        QStringLiteral("Para pares específicos. La compatibilidad masiva se configura con etiquetas."),
        "cuerpoPequeno", this));
    auto* etiqueta = textoRelacionados(QStringLiteral("Buscar producto relacionado"), "etiquetaGrande", this);
    c->addWidget(etiqueta);
    auto* fila = new QHBoxLayout;
    busqueda_ = new QLineEdit(this);
    busqueda_->setObjectName(QStringLiteral("buscarRelacionados"));
    busqueda_->setPlaceholderText(QStringLiteral(u"Nombre o SKU (mín. 2 caracteres)"));
    fila->addWidget(busqueda_, 1);
    girando_ = textoRelacionados(QStringLiteral(u"…"), "cuerpoPequeno", this);
    girando_->setObjectName(QStringLiteral("buscandoRelacionados"));
    fila->addWidget(girando_);
    limpiar_ = new QPushButton(QStringLiteral(u"✕"), this);
    limpiar_->setObjectName(QStringLiteral("limpiarRelacionados"));
    limpiar_->setToolTip(QStringLiteral("Limpiar"));
    limpiar_->setFlat(true);
    // Inside a dialog, a push button with autoDefault can be triggered by pressing Enter in a text
    // field. Turning it off keeps Enter in the search box from clearing the text or starting a
    // copy.
    limpiar_->setAutoDefault(false);
    fila->addWidget(limpiar_);
    c->addLayout(fila);
    lista_ = new QListWidget(this);
    lista_->setObjectName(QStringLiteral("resultadosRelacionados"));
    lista_->setWordWrap(true);
    lista_->setIconSize(QSize(48, 48));
    c->addWidget(lista_);
    sinCoincidencias_ = textoRelacionados(QString(), "cuerpoPequeno", this);
    sinCoincidencias_->setObjectName(QStringLiteral("sinCoincidenciasRelacionados"));
    c->addWidget(sinCoincidencias_);
    copiar_ = new QPushButton(QStringLiteral("Copiar a productos"), this);
    copiar_->setObjectName(QStringLiteral("copiarRelaciones"));
    copiar_->setProperty("tipo", QStringLiteral("texto"));
    copiar_->setAutoDefault(false);
    c->addWidget(copiar_, 0, Qt::AlignRight);
    elegidos_ = new QWidget(this);
    elegidos_->setObjectName(QStringLiteral("relacionadosElegidos"));
    new QVBoxLayout(elegidos_);
    elegidos_->layout()->setContentsMargins(0, 0, 0, 0);
    c->addWidget(elegidos_);

    espera_ = new QTimer(this);
    // Single shot with a fixed wait: alCambiarBusqueda_ stops and restarts it with each change, so
    // a quick burst of keystrokes ends in one remote search, launched with the text and the
    // counter as they are when it fires.
    espera_->setSingleShot(true);
    espera_->setInterval(kEsperaMs);
    connect(busqueda_, &QLineEdit::textChanged, this, [this] { alCambiarBusqueda_(); });
    connect(limpiar_, &QPushButton::clicked, this, [this] {
        busqueda_->clear();
        // clear() emits textChanged just when there was text to remove, so the explicit call makes
        // the reset run in either case. Running it twice does no harm, as it merely empties the
        // results and advances the counter again.
        alCambiarBusqueda_();
    });
    connect(espera_, &QTimer::timeout, this, [this] {
        lanzar(buscarRemoto_(busqueda_->text().trimmed(), secuencia_), QStringLiteral("Relacionados"));
    });
    connect(lista_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        // The row holds its position in resultados_, not the article. The range check covers a
        // position that no longer exists in the current results.
        const int i = item->data(Qt::UserRole).toInt();
        if (i >= 0 && i < resultados_.size())
            lanzar(seleccionarRelacionado(resultados_[i]), QStringLiteral("Relacionados"));
    });
    connect(copiar_, &QPushButton::clicked, this,
            [this] { lanzar(copiarRelaciones(), QStringLiteral("Relacionados")); });
    redibujar_();
}

SelectorProductosRelacionados::~SelectorProductosRelacionados() {
    espera_->stop();
}

// Replaces the inputs as a whole, with no merging, so the caller must pass the complete selection,
// groups and callbacks each time. The search text, the current results and cache_ are kept.
void SelectorProductosRelacionados::actualizar(EntradasProductosRelacionados entradas) {
    e_ = std::move(entradas);
    redibujar_();
}

// Keeps the candidates that can be offered, in the order received and up to kMaxResultados. It
// leaves out the article being edited and those already selected. Catalogue entries and remote
// answers both go through it, so a remote hit must also match the text in the box.
QList<ArticuloListaItem>
SelectorProductosRelacionados::filtrarCandidatos(const QList<ArticuloListaItem>& lista) const {
    const QString q = normalizarRelacionado(busqueda_->text());
    QList<ArticuloListaItem> r;
    for (const auto& a : lista) {
        if (e_.idArticuloActual && a.idArticulo == *e_.idArticuloActual) continue;
        if (e_.idsSeleccionados.contains(a.idArticulo)) continue;
        // The department excludes an article only when both sides have one. With department 3 in
        // the inputs, an article of department 4 is dropped, while one without a department stays.
        if (e_.idDepartamento && a.idDepartamento && *a.idDepartamento != *e_.idDepartamento) continue;
        // Name and SKU are tested separately, so the text must fit entirely within one of them. An
        // empty text lets everything through.
        if (!q.isEmpty() && !normalizarRelacionado(a.nombre).contains(q) &&
            !normalizarRelacionado(a.sku).contains(q))
            continue;
        r.push_back(a);
        if (r.size() >= kMaxResultados) break;
    }
    return r;
}

void SelectorProductosRelacionados::alCambiarBusqueda_() {
    espera_->stop();
    const QString texto = busqueda_->text().trimmed();
    // The length is measured without outer spaces, so "a " counts as one character and does not
    // search. Advancing the counter here matters too: an answer still on its way for a longer,
    // earlier text would otherwise refill the list just emptied.
    if (texto.size() < 2) {
        buscando_ = false;
        resultados_.clear();
        ++secuencia_;
        redibujar_();
        return;
    }
    // Lo del catálogo se ve al momento, mientras espera la búsqueda en el servidor.
    resultados_ = filtrarCandidatos(e_.catalogo);
    // Set before the redraw so that an empty local match shows the waiting mark and not the "no
    // matches" message, which would be premature while the remote search is pending.
    buscando_ = true;
    ++secuencia_;
    espera_->start();
    redibujar_();
}

// Text and counter are taken by value because the coroutine goes on after the timer handler has
// returned.
QCoro::Task<> SelectorProductosRelacionados::buscarRemoto_(QString texto, int secuencia) {
    std::optional<QList<ArticuloListaItem>> respuesta;
    if (e_.buscar) {
        auto tarea = e_.buscar(texto);
        auto hallados = co_await intentar(tarea);
        // A failed search becomes an empty optional, the same as having no search callback. The
        // local matches already on screen are then left in place, so a failure does not wipe the
        // list.
        respuesta = std::move(hallados).comoOpcional();
    }
    // Solo cuenta la respuesta de la búsqueda más nueva.
    if (secuencia_ != secuencia) co_return;
    if (respuesta) {
        resultados_ = filtrarCandidatos(*respuesta);
    } else if (resultados_.isEmpty()) {
        resultados_ = filtrarCandidatos(e_.catalogo);
    }
    buscando_ = false;
    redibujar_();
}

// Turns the selected ids into articles that can be shown. It looks first in cache_, which holds
// what was picked here, then in the catalogue and last in the current results; an id found in none
// of them yields no entry. cache_ is needed because a product found remotely may be missing from
// the catalogue and leaves resultados_ as soon as the search is cleared.
QList<ArticuloListaItem> SelectorProductosRelacionados::seleccionados() const {
    QList<ArticuloListaItem> r;
    for (qint64 id : e_.idsSeleccionados) {
        if (cache_.contains(id)) {
            r.push_back(cache_.value(id));
            continue;
        }
        const auto buscarEn = [id](const QList<ArticuloListaItem>& l) -> const ArticuloListaItem* {
            for (const auto& a : l)
                if (a.idArticulo == id) return &a;
            return nullptr;
        };
        if (const auto* a = buscarEn(e_.catalogo)) {
            r.push_back(*a);
        } else if (const auto* b = buscarEn(resultados_)) {
            r.push_back(*b);
        }
    }
    // A stable sort keeps articles with equal names in the order of idsSeleccionados, so chips do
    // not swap places between redraws.
    std::stable_sort(r.begin(), r.end(), [](const ArticuloListaItem& a, const ArticuloListaItem& b) {
        return a.nombre < b.nombre;
    });
    return r;
}

// Gives the heading under which a chip is placed. Without a group it is "Sin relación"; an id that
// is not in the list of groups, say 7, becomes "Relación 7", so the chip still has a heading.
QString SelectorProductosRelacionados::nombreGrupo(std::optional<qint64> id) const {
    if (!id) return QStringLiteral(u"Sin relación");
    for (const auto& g : e_.grupos)
        if (g.idGrupoCompatibilidad == id) return g.nombreGrupoCompatibilidad;
    return QStringLiteral(u"Relación ") + QString::number(*id);
}

// Brings the whole widget in line with the inputs and the search state. Rows and chips are
// discarded and created again, so no pointer to them may be kept across a call.
void SelectorProductosRelacionados::redibujar_() {
    const QString texto = busqueda_->text().trimmed();
    girando_->setVisible(buscando_);
    // Looks at the untrimmed text, so a box with nothing but spaces can still be cleared. While a
    // search is running the waiting mark takes the button's place.
    limpiar_->setVisible(!buscando_ && !busqueda_->text().isEmpty());
    lista_->clear();
    for (int i = 0; i < resultados_.size(); ++i) {
        const auto& a = resultados_[i];
        auto* item =
            new QListWidgetItem(nombreVisibleRelacionado(a) + QStringLiteral("\nSKU: ") + a.sku, lista_);
        item->setData(Qt::UserRole, i);
        item->setToolTip(QStringLiteral("Agregar"));
        ponerMiniaturaFila(lista_, item, a);
    }
    const bool conTexto = texto.size() >= 2;
    lista_->setVisible(conTexto && !resultados_.isEmpty());
    // isVisibleTo asks whether the list would show if the selector did, so the height is also set
    // before the form is on screen. Three results give 3 * 56 + 6 = 174 px; from eight on it stays
    // at 454 px and the list scrolls.
    if (lista_->isVisibleTo(this)) lista_->setFixedHeight(std::min(8, int(resultados_.size())) * 56 + 6);
    sinCoincidencias_->setVisible(conTexto && resultados_.isEmpty() && !buscando_);
    sinCoincidencias_->setText(QStringLiteral(u"Sin coincidencias para «") + texto + QStringLiteral(u"»") +
                               (e_.idDepartamento ? QStringLiteral(" en este departamento") : QString()) +
                               QStringLiteral("."));

    const auto elegidos = seleccionados();
    copiar_->setVisible(!elegidos.isEmpty());
    copiar_->setEnabled(!copiando_);
    copiar_->setText(copiando_ ? QStringLiteral(u"Copiando…") : QStringLiteral("Copiar a productos"));
    vaciarFilaRelacionados(elegidos_->layout());
    // Un bloque por grupo, ordenados por el nombre del grupo.
    QMap<QString, QList<ArticuloListaItem>> porGrupo;
    // The map is keyed by the heading, which gives the alphabetical order of the blocks and also
    // means that two groups with the same name share one block. Within a block the articles keep
    // the name order that seleccionados gave them.
    for (const auto& a : elegidos)
        porGrupo[nombreGrupo(e_.grupoPorRelacionado.value(a.idArticulo))].push_back(a);
    for (auto it = porGrupo.cbegin(); it != porGrupo.cend(); ++it) {
        auto* bloque = new QWidget;
        auto* cb = new QVBoxLayout(bloque);
        cb->setContentsMargins(0, 0, 0, 0);
        cb->setSpacing(6);
        auto* titulo = textoRelacionados(it.key(), "etiquetaGrande", bloque);
        QFont f = titulo->font();
        f.setBold(true);
        titulo->setFont(f);
        cb->addWidget(titulo);
        auto* chips = new QWidget(bloque);
        auto* fila = new FilaAjustable(chips, 6, Qt::AlignLeft);
        fila->setContentsMargins(0, 0, 0, 0);
        for (const auto& a : it.value()) {
            auto* chip = new QWidget(chips);
            chip->setObjectName(QStringLiteral("chipRelacionado%1").arg(a.idArticulo));
            chip->setProperty("chipRelacionado", true);
            auto* fc = new QHBoxLayout(chip);
            fc->setContentsMargins(4, 2, 2, 2);
            fc->setSpacing(4);
            auto* avatar = new QLabel(chip);
            avatar->setObjectName(QStringLiteral("avatarRelacionado%1").arg(a.idArticulo));
            avatar->setFixedSize(24, 24);
            ponerAvatarChip(avatar, a);
            fc->addWidget(avatar);
            auto* nombre = new QLabel(chip);
            const QString completo = a.sku + QStringLiteral(" · ") + a.nombre;
            // The label is cut at 260 px so a long name cannot stretch the chip; the tooltip
            // carries the full text.
            nombre->setText(nombre->fontMetrics().elidedText(completo, Qt::ElideRight, 260));
            nombre->setToolTip(completo);
            fc->addWidget(nombre);
            auto* quitar = new BotonIcono(QStringLiteral("close"), QStringLiteral("Quitar"),
                                          QStringLiteral("quitarRelacionado%1").arg(a.idArticulo), chip, 16);
            const qint64 id = a.idArticulo;
            // The id is captured by value because the chip, with this button in it, is discarded
            // by the redraw. The selection is in e_, not here, so the chip disappears once the
            // inputs no longer list the id.
            connect(quitar, &QToolButton::clicked, this, [this, id] {
                cache_.remove(id);
                if (e_.alQuitar) e_.alQuitar(id);
                redibujar_();
            });
            fc->addWidget(quitar);
            fila->addWidget(chip);
        }
        cb->addWidget(chips);
        // The block was created without a parent; adding it to the layout makes it a child of
        // elegidos_.
        elegidos_->layout()->addWidget(bloque);
    }
}

// Asks which group the product goes under. The two optionals mean different things: the outer one
// is empty when the user cancels or there is no window to cover, while an empty inner one is a
// real answer, "Sin relación". Callers must test the outer one before reading the group.
QCoro::Task<std::optional<std::optional<qint64>>>
SelectorProductosRelacionados::elegirCategoriasRelacion(ArticuloListaItem articulo) {
    QWidget* ventana = ventanaParaOverlay(this);
    if (!ventana) co_return std::nullopt;
    auto* d = new DialogoTarjeta(ventana, std::min(520, ventana->width() - 32));
    d->setObjectName(QStringLiteral("dialogoConfigurarRelacion"));
    auto* titulo = textoRelacionados(QStringLiteral(u"Configurar relación"), "titularPequeno", d);
    auto* texto = textoRelacionados(QStringLiteral(u"Cómo aparece ") + articulo.nombre +
                                        QStringLiteral(" en este producto"),
                                    "cuerpoMediano", d);
    auto* etiqueta = textoRelacionados(QStringLiteral(u"Pestaña en este producto"), "etiquetaGrande", d);
    auto* combo = new ComboJerarquia(d);
    combo->setObjectName(QStringLiteral("pestanaRelacion"));
    // An invalid variant marks "no group", so it cannot be confused with any numeric id.
    combo->addItem(QStringLiteral(u"Sin relación"), QVariant());
    // Groups without an id, or marked as deleted with "S" in either case, are not offered.
    // Relations that already use such a group still get their heading through nombreGrupo, which
    // does not filter.
    for (const auto& g : e_.grupos)
        if (g.idGrupoCompatibilidad && g.eliminado.toUpper() != QStringLiteral("S"))
            combo->addItem(g.nombreGrupoCompatibilidad, QVariant::fromValue(*g.idGrupoCompatibilidad));
    auto* cancelar = new QPushButton(QStringLiteral("Cancelar"), d);
    cancelar->setObjectName(QStringLiteral("cancelarRelacion"));
    cancelar->setProperty("tipo", QStringLiteral("texto"));
    auto* agregar = new QPushButton(QStringLiteral("Agregar"), d);
    agregar->setObjectName(QStringLiteral("agregarRelacion"));
    agregar->setProperty("tipo", QStringLiteral("lleno"));
    QPointer<DialogoTarjeta> p(d);
    connect(cancelar, &QPushButton::clicked, d, [p] {
        if (p) p->cerrarCon(std::any());
    });
    // The result is wrapped as optional<qint64> in both branches because any_cast below matches
    // the exact type. Choosing group 7 closes with an optional holding 7, and "Sin relación"
    // closes with an empty optional inside a filled any, which is how it differs from the empty
    // any sent by the cancel button.
    connect(agregar, &QPushButton::clicked, d, [p, combo] {
        const QVariant v = combo->currentData();
        if (p)
            p->cerrarCon(
                std::any(v.isValid() ? std::optional<qint64>(v.toLongLong()) : std::optional<qint64>()));
    });
    auto* pie = new QHBoxLayout;
    pie->addStretch(1);
    pie->addWidget(cancelar);
    pie->addWidget(agregar);
    d->columna()->addWidget(titulo);
    d->columna()->addWidget(texto);
    d->columna()->addWidget(etiqueta);
    d->columna()->addWidget(combo);
    d->columna()->addLayout(pie);
    const std::any r = co_await DialogoKit::abrirYEsperar(d);
    if (const auto* g = std::any_cast<std::optional<qint64>>(&r)) co_return *g;
    co_return std::nullopt;
}

// Asks for the group and then reports the new relation. Cancelling leaves the selection, the text
// and the results untouched.
QCoro::Task<> SelectorProductosRelacionados::seleccionarRelacionado(ArticuloListaItem articulo) {
    auto tarea = elegirCategoriasRelacion(articulo);
    const auto grupo = co_await std::move(tarea);
    if (!grupo) co_return;
    // Goes before the callbacks: if the owner answers one of them by calling actualizar, the
    // redraw already needs the article's name and SKU from here.
    cache_.insert(articulo.idArticulo, articulo);
    if (e_.alAgregar) e_.alAgregar(articulo);
    if (e_.alAsignarGrupo) e_.alAsignarGrupo(articulo, *grupo);
    // The group seen from the other product starts out empty; the dialog asks just for the one on
    // this side.
    if (e_.alAsignarGrupoInverso) e_.alAsignarGrupoInverso(articulo, std::nullopt);
    busqueda_->clear();
    // Besides resetting the search, this guarantees a redraw even if the box was already empty, so
    // the new chip appears when e_ already lists it.
    alCambiarBusqueda_();
}

namespace {

// Suma a las relaciones de `destino` las de `copiar` que aún no tiene y las guarda. Si se
// guardaron.
QCoro::Task<bool> copiarRelacionesA(ApiArticuloService& cliente, qint64 destino,
                                    QList<ArticuloRelacionAgrupada> copiar) {
    // The save receives the full list and not just the additions, so the current relations are
    // read first and stay at the front with their own groups. Example: the destination is 5, it
    // already has 2, and 2, 5 and 9 are to be copied; 2 is already there, 5 is the destination
    // itself, so just 9 is added. A failure in either call leaves as an exception for the caller
    // to handle.
    auto lectura = cliente.obtenerRelacionesAgrupadas(destino);
    QList<ArticuloRelacionAgrupada> actuales = co_await std::move(lectura);
    QSet<qint64> yaEstan;
    for (const auto& r : actuales)
        yaEstan.insert(r.idArticulo);
    for (const auto& r : copiar)
        if (r.idArticulo != destino && !yaEstan.contains(r.idArticulo)) actuales.push_back(r);
    auto tarea = cliente.guardarRelacionesAgrupadas(destino, actuales);
    co_await std::move(tarea);
    co_return true;
}

} // namespace

// Asks for destinations and copies the current relations to them in sequence. It does nothing if a
// copy is under way, if nothing is selected, if the service is not registered or if the dialog
// returns no destinations.
QCoro::Task<> SelectorProductosRelacionados::copiarRelaciones() {
    if (copiando_ || e_.idsSeleccionados.isEmpty()) co_return;
    auto* api = buscarSiExiste<ApiArticuloService>();
    if (!api) co_return;
    // The service may go away during the waits below, so it is held through a QPointer and looked
    // at again before each destination.
    QPointer<ApiArticuloService> cliente(api);
    // Windows narrower than 600 px get the full screen page; the others get the centred card.
    auto tarea = mostrarCopiarRelacionesDialog(e_.catalogo, e_.idArticuloActual, e_.idsSeleccionados,
                                               e_.buscar, window() && window()->width() < 600, this);
    const auto destinos = co_await std::move(tarea);
    if (!destinos || destinos->isEmpty()) co_return;
    copiando_ = true;
    redibujar_();
    // The relations are gathered into a local list before the first save, so all destinations
    // receive the same set even if the inputs change between one wait and the next.
    QList<ArticuloRelacionAgrupada> copiar;
    for (qint64 id : e_.idsSeleccionados) {
        ArticuloRelacionAgrupada r;
        r.idArticulo = id;
        r.idGrupoCompatibilidad = e_.grupoPorRelacionado.value(id);
        r.idGrupoCompatibilidadInverso = e_.grupoInversoPorRelacionado.value(id);
        copiar.push_back(r);
    }
    int copiados = 0;
    int fallidos = 0;
    // Un destino tras otro; una relación que el destino ya tiene conserva sus grupos.
    for (qint64 destino : *destinos) {
        if (!cliente) {
            ++fallidos;
            continue;
        }
        auto copia = copiarRelacionesA(*cliente, destino, copiar);
        auto hecho = co_await intentar(copia);
        // A copy that fails counts as false and the loop goes on, so one bad destination does not
        // stop the rest or leave copiando_ set. With three destinations and the second failing,
        // the message reports two copied and one not copied.
        ++(std::move(hecho).valorO(false) ? copiados : fallidos);
    }
    copiando_ = false;
    redibujar_();
    AppSnackbar::desdeContexto(
        this,
        fallidos == 0 ? QStringLiteral("Relaciones copiadas a %1 producto(s)").arg(copiados)
                      : QStringLiteral("Copiados: %1. No se pudieron copiar: %2").arg(copiados).arg(fallidos),
        QString());
}

// Lets the user tick destination products and returns their ids. The result is empty when there is
// no window or the dialog is cancelled; accepting always gives at least one id.
QCoro::Task<std::optional<QList<qint64>>>
mostrarCopiarRelacionesDialog(QList<ArticuloListaItem> catalogo, std::optional<qint64> idArticuloActual,
                              QList<qint64> idsSeleccionados,
                              std::function<QCoro::Task<QList<ArticuloListaItem>>(QString)> buscar,
                              bool pantallaCompleta, QWidget* context) {
    QWidget* ventana = ventanaParaOverlay(context);
    if (!ventana) co_return std::nullopt;
    // On a full page the list takes the window height less 190 px, but never under 320: a window
    // of 800 gives 610 and one of 500 gives 320. In the card it is fixed at 340.
    const int altoLista = pantallaCompleta ? std::max(320, ventana->height() - 190) : 480 - 140;
    // El mismo cuerpo va en la tarjeta centrada o en la página que cubre la ventana.
    const auto armar = [catalogo, idArticuloActual, idsSeleccionados, buscar, pantallaCompleta,
                        altoLista](DialogoKit& dialogo) -> QWidget* {
        // Created without a parent: whoever calls armar must place it in a layout or page that
        // takes ownership.
        auto* d = new QWidget;
        dialogo.setObjectName(QStringLiteral("dialogoCopiarRelaciones"));
        auto* columna = new QVBoxLayout(d);
        columna->setContentsMargins(0, 0, 0, 0);
        auto* buscarCampo = new QLineEdit(d);
        buscarCampo->setObjectName(QStringLiteral("buscarDestinoRelaciones"));
        buscarCampo->setPlaceholderText(QStringLiteral("Nombre o SKU"));
        buscarCampo->setAccessibleName(QStringLiteral("Buscar producto destino"));
        auto* lista = new QListWidget(d);
        lista->setObjectName(QStringLiteral("destinosRelaciones"));
        lista->setWordWrap(true);
        lista->setIconSize(QSize(48, 48));
        lista->setFixedHeight(altoLista);
        auto* vacio = textoRelacionados(QStringLiteral("No hay productos disponibles"), "cuerpoMediano", d);
        vacio->setAlignment(Qt::AlignCenter);
        auto* cancelar = new QPushButton(QStringLiteral("Cancelar"), d);
        cancelar->setObjectName(QStringLiteral("cancelarCopiaRelaciones"));
        cancelar->setProperty("tipo", QStringLiteral("texto"));
        auto* aceptar = new QPushButton(d);
        aceptar->setObjectName(QStringLiteral("aceptarCopiaRelaciones"));
        aceptar->setProperty("tipo", QStringLiteral("lleno"));

        // State shared by the handlers below. Their copies of the shared pointer keep it alive
        // after armar returns, and a running search holds one of its own.
        struct Estado {
            QList<ArticuloListaItem> visibles;
            QList<qint64> elegidos;
            int secuencia = 0;
            QTimer espera;
        };
        auto estado = std::make_shared<Estado>();
        estado->espera.setSingleShot(true);
        estado->espera.setInterval(SelectorProductosRelacionados::kEsperaMs);
        // Unlike the selector's own filter, this one has no department condition and joins SKU and
        // name, so a text that runs from the end of the SKU into the name can match. The current
        // article and its already related products are not offered as destinations.
        const auto filtrar = [idArticuloActual, idsSeleccionados](const QList<ArticuloListaItem>& l,
                                                                  const QString& texto) {
            const QString q = normalizarRelacionado(texto);
            QList<ArticuloListaItem> r;
            for (const auto& a : l) {
                if (idArticuloActual && a.idArticulo == *idArticuloActual) continue;
                if (idsSeleccionados.contains(a.idArticulo)) continue;
                if (!q.isEmpty() && !normalizarRelacionado(a.sku + QLatin1Char(' ') + a.nombre).contains(q))
                    continue;
                r.push_back(a);
                if (r.size() >= SelectorProductosRelacionados::kMaxCopia) break;
            }
            return r;
        };
        // Rebuilds the list from the state. Check marks come from elegidos and not from the rows,
        // so a ticked product stays chosen when a filter hides it: tick two, type something that
        // matches neither, and the button still reads "Copiar (2)".
        const auto pintar = [estado, lista, vacio, aceptar] {
            lista->clear();
            for (const auto& a : estado->visibles) {
                auto* item = new QListWidgetItem(a.nombre + QStringLiteral("\nSKU: ") + a.sku, lista);
                item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
                item->setCheckState(estado->elegidos.contains(a.idArticulo) ? Qt::Checked : Qt::Unchecked);
                item->setData(Qt::UserRole, a.idArticulo);
                ponerMiniaturaFila(lista, item, a);
            }
            lista->setVisible(!estado->visibles.isEmpty());
            vacio->setVisible(estado->visibles.isEmpty());
            aceptar->setText(QStringLiteral("Copiar (%1)").arg(estado->elegidos.size()));
            aceptar->setEnabled(!estado->elegidos.isEmpty());
        };
        estado->visibles = filtrar(catalogo, QString());
        pintar();
        QPointer<DialogoKit> p(&dialogo);
        QObject::connect(lista, &QListWidget::itemClicked, d, [estado, pintar](QListWidgetItem* item) {
            const qint64 id = item->data(Qt::UserRole).toLongLong();
            // A click anywhere on the row toggles the product; the repaint then sets the check
            // mark from the list of ids, whatever the row itself was showing.
            if (estado->elegidos.contains(id)) {
                estado->elegidos.removeAll(id);
            } else {
                estado->elegidos.push_back(id);
            }
            pintar();
        });
        QObject::connect(buscarCampo, &QLineEdit::textChanged, d,
                         [estado, filtrar, pintar, catalogo](const QString& t) {
                             estado->espera.stop();
                             // Advanced for short texts too, so an answer to the previous text
                             // cannot replace the list. Below two characters the catalogue is the
                             // sole source.
                             ++estado->secuencia;
                             estado->visibles = filtrar(catalogo, t);
                             pintar();
                             if (t.trimmed().size() >= 2) estado->espera.start();
                         });
        QObject::connect(&estado->espera, &QTimer::timeout, d,
                         [estado, filtrar, pintar, buscar, buscarCampo, p] {
                             // The text and the counter are read together when the timer fires, so
                             // the pair identifies this search when its answer comes back.
                             const QString texto = buscarCampo->text();
                             const int secuencia = estado->secuencia;
                             // a mano: el diálogo es de esta función libre y su estado es local;
                             // la búsqueda mira que siga abierto.
                             auto tarea = [](std::shared_ptr<Estado> estado, decltype(filtrar) filtrar,
                                             decltype(pintar) pintar, decltype(buscar) buscar, QString texto,
                                             int secuencia, QPointer<DialogoKit> p) -> QCoro::Task<> {
                                 // Everything the coroutine uses comes in as a parameter and not
                                 // as a capture. The closure is gone when the timer handler
                                 // returns, whereas parameters are copied into the coroutine's own
                                 // frame and last through the wait.
                                 std::optional<QList<ArticuloListaItem>> r;
                                 if (buscar) {
                                     auto tarea = buscar(texto.trimmed());
                                     auto hallados = co_await intentar(tarea);
                                     r = std::move(hallados).comoOpcional();
                                 }
                                 // Una respuesta vieja ya no pisa la lista de un texto más nuevo.
                                 if (!p || !r || estado->secuencia != secuencia) co_return;
                                 // Reached only with an answer in hand; when the search fails or
                                 // there is no callback, the catalogue matches stay on screen.
                                 // Ticks are kept, as they live apart from the visible products.
                                 estado->visibles = filtrar(*r, texto);
                                 pintar();
                             };
                             lanzar(tarea(estado, filtrar, pintar, buscar, texto, secuencia, p),
                                    QStringLiteral("Relacionados"));
                         });
        QObject::connect(cancelar, &QPushButton::clicked, d, [p] {
            if (p) p->cerrarCon(std::any());
        });
        QObject::connect(aceptar, &QPushButton::clicked, d, [p, estado] {
            // Repeats the condition that enables the button, which is what lets the caller count
            // on a non-empty list.
            if (p && !estado->elegidos.isEmpty()) p->cerrarCon(std::any(estado->elegidos));
        });
        auto* pie = new QHBoxLayout;
        pie->addStretch(1);
        pie->addWidget(cancelar);
        pie->addWidget(aceptar);
        // The full page receives its title from the modal, so the heading is added just for the
        // card.
        if (!pantallaCompleta)
            columna->addWidget(
                textoRelacionados(QStringLiteral("Copiar relaciones a productos"), "titularPequeno", d));
        columna->addWidget(buscarCampo);
        columna->addWidget(lista);
        columna->addWidget(vacio);
        // Takes up the spare height so the buttons stay at the bottom when the list is hidden and
        // the short notice takes its place.
        if (pantallaCompleta) columna->addStretch(1);
        columna->addLayout(pie);
        // Focus is deferred to the next turn of the event loop because the body is not yet inside
        // a visible window here. With the field as context, the call is dropped if the field is
        // destroyed first.
        QTimer::singleShot(0, buscarCampo, [buscarCampo] { buscarCampo->setFocus(); });
        return d;
    };
    // Both ways of showing the dialog end in the same untyped result, so the reading below serves
    // for either.
    std::any r;
    if (pantallaCompleta) {
        // Con nombre y fuera de la expresión del co_await: GCC 12 libera mal los temporales ahí.
        ConstructorContenidoModal contenido = [armar](PaginaModal& pagina) { return armar(pagina); };
        auto pagina = AppModalPantallaCompleta::mostrarSinTipo(std::move(contenido), QStringLiteral("Copiar relaciones"),
                                                               ConstructorAccionesModal(), AlCerrarModal(), context);
        r = co_await std::move(pagina);
    } else {
        auto* tarjeta = new DialogoTarjeta(ventana, 620);
        tarjeta->columna()->addWidget(armar(*tarjeta));
        r = co_await DialogoKit::abrirYEsperar(tarjeta);
    }
    // The type must match exactly the list the accept button put in. Cancelling leaves an empty
    // any, the cast gives null and the function returns no value.
    if (const auto* ids = std::any_cast<QList<qint64>>(&r)) co_return *ids;
    co_return std::nullopt;
}

} // namespace nuvra
