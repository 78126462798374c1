/*
 * Lets the user pick one article in a dialog, by typing, scanning or browsing, and hands the
 * choice back to the awaiting caller. Typed text passes through a short timer before a search is
 * sent, while Enter and the scanner first try to resolve the text as a code. Searches and code
 * resolutions share one sequence number, taken before the request and checked after it, so an
 * overtaken reply is discarded. Both paths remove services before filling the model. A closed flag
 * makes the first ending win, and the result travels through the dialog as a std::any.
 */
#include "modulos/almacen/compartido/selector_articulo_almacen.h"

#include "core/escaner/entrada_lector_teclado.h"
#include "core/escaner/lector_codigo_service.h"
#include "core/theme/app_theme.h"
#include "core/ui/app_textfield_redondeado.h"
#include "core/ui/boton_icono.h"
#include "core/ui/dialogo_tarjeta.h"
#include "core/ui/modelo_lista.h"
#include "core/ui/ventana_overlay.h"
#include "marco/lanzar.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "models/almacen_models.h"
#include "models/resultado_escaneo_articulo.h"
#include "modulos/almacen/compartido/piezas_almacen.h"
#include "services/api_articulo_service.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

namespace nuvra {

namespace {

const QString kOrigenSelectorAlmacen = QStringLiteral("SelectorArticuloAlmacen");
// The limit applies to the page requested, before services are removed: 40 articles received with
// 3 services among them leave 37 rows.
constexpr int kLimiteSelectorAlmacen = 40;
// Silence required after the last text change before a search is sent.
constexpr int kEsperaTecleoMs = 350;

enum RolArticuloAlmacen { RolDetalleArticulo = Qt::UserRole + 1, RolStockArticulo };

// Empty parts are skipped so no loose separator appears: SKU "A-10" with department "Bebidas"
// gives "A-10 · Bebidas", without a SKU just "Bebidas", and with neither an empty string.
QString detalleArticuloAlmacen(const ArticuloListaItem& a) {
    QStringList partes;
    if (!a.sku.isEmpty()) partes << a.sku;
    const QString depto = a.nombreDepartamento.value_or(QString());
    if (!depto.isEmpty()) partes << depto;
    return partes.join(QStringLiteral(" · "));
}

class ModeloArticulosAlmacen : public ModeloLista<ArticuloListaItem> {
public:
    using ModeloLista::ModeloLista;

protected:
    QVariant dato(const ArticuloListaItem& a, int rol) const override {
        switch (rol) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return a.nombre;
        case RolDetalleArticulo:
            return detalleArticuloAlmacen(a);
        case RolStockArticulo:
            return a.esServicio ? QStringLiteral("Servicio") : QStringLiteral("Stock ") + cantidadAlmacen(a.stock);
        default:
            return {};
        }
    }
};

// Renglón denso: nombre, SKU y departamento debajo, la existencia al final y una línea
// divisoria entre renglones.
class DelegadoArticuloAlmacen : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static QFont fuenteNombre() { return AppTheme::actual().fuente(RolTexto::cuerpoGrande); }
    static QFont fuenteDetalle() { return AppTheme::actual().fuente(RolTexto::cuerpoPequeno); }

    // The sum must follow what paint() draws: margin, name, gap, detail, margin and one pixel for
    // the divider. With font heights of 20 and 16 it is 8 + 20 + 2 + 16 + 8 + 1 = 55. Changing an
    // offset on one side alone would clip or misplace the text.
    QSize sizeHint(const QStyleOptionViewItem& o, const QModelIndex&) const override {
        return {o.rect.width(), 8 + QFontMetrics(fuenteNombre()).height() + 2 +
                                    QFontMetrics(fuenteDetalle()).height() + 8 + 1};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        const auto& c = AppTheme::actual().colores;
        p->save();
        // The bottom pixel row is left out of the highlight because the divider is drawn there.
        const QRect r = o.rect.adjusted(0, 0, 0, -1);
        if (o.state.testFlag(QStyle::State_HasFocus) || o.state.testFlag(QStyle::State_Selected))
            p->fillRect(r, c.surfaceContainerHighest);
        else if (o.state.testFlag(QStyle::State_MouseOver))
            p->fillRect(r, c.surfaceContainerHigh);
        const QRect dentro = r.adjusted(16, 8, -16, -8);
        const QFont fd = fuenteDetalle();
        const QFontMetrics md(fd);
        const QString stock = i.data(RolStockArticulo).toString();
        const int anchoStock = md.horizontalAdvance(stock) + 2;
        // The stock is measured first and kept whole, and the name and detail are elided into what
        // remains. With an inner width of 488 and a stock text of 60, the stock column takes 62
        // and the texts get 488 - 62 - 12 = 414.
        const QRect texto = dentro.adjusted(0, 0, -anchoStock - 12, 0);
        const QFont fn = fuenteNombre();
        const QFontMetrics mn(fn);
        p->setFont(fn);
        p->setPen(c.onSurface);
        p->drawText(QRect(texto.left(), texto.top(), texto.width(), mn.height()), Qt::AlignLeft | Qt::AlignVCenter,
                    mn.elidedText(i.data(Qt::DisplayRole).toString(), Qt::ElideRight, texto.width()));
        p->setFont(fd);
        p->setPen(c.onSurfaceVariant);
        p->drawText(QRect(texto.left(), texto.top() + mn.height() + 2, texto.width(), md.height()),
                    Qt::AlignLeft | Qt::AlignVCenter,
                    md.elidedText(i.data(RolDetalleArticulo).toString(), Qt::ElideRight, texto.width()));
        // QRect::right() is the last pixel inside the rectangle, so the + 1 makes the column end
        // exactly on it: with right() at 503 and a width of 62, it starts at 442 and covers 442 to
        // 503.
        p->drawText(QRect(dentro.right() - anchoStock + 1, dentro.top(), anchoStock, dentro.height()),
                    Qt::AlignRight | Qt::AlignVCenter, stock);
        p->setPen(c.outlineVariant);
        p->drawLine(o.rect.left(), o.rect.bottom(), o.rect.right(), o.rect.bottom());
        p->restore();
    }
};

// The dialog's content and its search state. Requests overlap freely: what decides whether a reply
// may touch the widgets is vigente_, and what the widgets show is derived in pintar_ from the
// loading flag, the error text and the model's row count.
class CuerpoSelectorArticuloAlmacen : public QWidget {
public:
    CuerpoSelectorArticuloAlmacen(DialogoTarjeta* dialogo, const QString& titulo, bool buscarAlAbrir)
        : dialogo_(dialogo)
        , api_(buscar<ApiArticuloService>()) {
        setObjectName(QStringLiteral("selectorArticuloAlmacen"));
        // The height is fixed so the dialog does not jump as results, errors and the progress bar
        // come and go.
        setFixedHeight(460);
        auto* v = new QVBoxLayout(this);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(8);
        v->addWidget(piezas_almacen::etiqueta(titulo, QStringLiteral("tituloSelectorAlmacen"), "titularPequeno"));

        auto* escanear = new BotonIcono(QStringLiteral("qr_code_scanner"), QStringLiteral("Escanear"),
                                        QStringLiteral("btnEscanearSelectorAlmacen"));
        connect(escanear, &QToolButton::clicked, this,
                [this] { lanzar(escanear_(), kOrigenSelectorAlmacen); });
        AppTextfieldRedondeado::Opciones op;
        op.nombre = QStringLiteral("busquedaArticuloAlmacen");
        op.etiqueta = QStringLiteral("Nombre, SKU o código");
        op.iconoInicio = QStringLiteral("search");
        op.autofocus = true;
        op.controlFinal = escanear;
        op.alCambiar = [this](const QString& texto) { programar_(texto); };
        op.alEnviar = [this](const QString& texto) { buscarYa_(texto); };
        campo_ = new AppTextfieldRedondeado(op);
        v->addWidget(campo_);

        progreso_ = new QProgressBar;
        progreso_->setObjectName(QStringLiteral("progresoSelectorAlmacen"));
        // An empty range turns the bar into a busy indicator, since a request has no measurable
        // progress.
        progreso_->setRange(0, 0);
        progreso_->setTextVisible(false);
        progreso_->setFixedHeight(3);
        progreso_->setVisible(false);
        v->addWidget(progreso_);

        error_ = piezas_almacen::etiqueta({}, QStringLiteral("errorSelectorAlmacen"), "cuerpoMediano");
        error_->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::actual().colores.error.name()));
        error_->setVisible(false);
        v->addWidget(error_);

        pila_ = new QStackedWidget;
        modelo_ = new ModeloArticulosAlmacen(this);
        lista_ = piezas_almacen::listaTarjetas(QStringLiteral("listaSelectorAlmacen"), modelo_, new DelegadoArticuloAlmacen());
        // Valid because the delegate's sizeHint ignores the index; the view can then measure one
        // row instead of them all. A delegate with rows of varying height would need this removed.
        lista_->setUniformItemSizes(true);
        lista_->setMouseTracking(true);
        // Covers Enter while the focus is on the list itself; the keyboard setup below is attached
        // to the text field.
        lista_->installEventFilter(this);
        connect(lista_, &QListView::clicked, this, [this](const QModelIndex& i) { elegir_(i.row()); });
        // ↑/↓ desde el campo recorren la lista; Enter elige la fila o, con lo tecleado, lo
        // resuelve como un escaneo: un código exacto cierra solo, lo demás se busca.
        EleccionConTeclado teclado;
        // Returns true while the request is still under way. Whether the text was an exact code is
        // known later, and resolverCodigo_ falls back to a normal search by itself if it was not.
        teclado.codigoExacto = [this](const QString& texto) {
            lanzar(resolverEnter_(texto), kOrigenSelectorAlmacen);
            return true;
        };
        teclado.fila = [this](int fila) { elegir_(fila); };
        elegirConTeclado(campo_->lineaEdicion(), lista_, std::move(teclado));
        EntradaLectorTeclado::marcarTomaCodigos(campo_->lineaEdicion());
        pila_->addWidget(lista_);
        vacio_ = piezas_almacen::etiqueta(QStringLiteral("Sin resultados"), QStringLiteral("vacioSelectorAlmacen"),
                                          "cuerpoMediano");
        vacio_->setAlignment(Qt::AlignCenter);
        pila_->addWidget(vacio_);
        v->addWidget(pila_, 1);

        auto* pie = new QHBoxLayout;
        pie->addStretch(1);
        auto* cancelar = piezas_almacen::boton(QStringLiteral("Cancelar"), QStringLiteral("btnCancelarSelectorAlmacen"),
                                               QStringLiteral("texto"));
        connect(cancelar, &QPushButton::clicked, this, [this] { cerrar_({}); });
        pie->addWidget(cancelar);
        v->addLayout(pie);

        temporizador_.setSingleShot(true);
        temporizador_.setInterval(kEsperaTecleoMs);
        // The pending text is read when the timer fires, not when it starts, so the search uses
        // the last thing typed.
        connect(&temporizador_, &QTimer::timeout, this, [this] { lanzar(buscar_(textoPendiente_), kOrigenSelectorAlmacen); });
        // Must come after the widgets and the model are created, because pintar_ dereferences
        // them. It sets the initial state, with no rows and nothing loading.
        pintar_();
        // La primera búsqueda sale al abrir, sin esperar.
        if (buscarAlAbrir)
            QTimer::singleShot(0, this, [this] { lanzar(buscar_(QString()), kOrigenSelectorAlmacen); });
    }

    // Tocar fuera o Esc cierran el diálogo por su cuenta: desde ahí nada se aplica.
    void marcarCerrado() {
        // Runs on the dialog's finished signal, and so also after cerrar_, where it merely repeats
        // the same two steps. From here on vigente_ is false, so replies still on their way are
        // dropped.
        cerrado_ = true;
        temporizador_.stop();
    }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        const int fila = filaElegidaConEnter(lista_, objeto, evento);
        if (fila >= 0) {
            elegir_(fila);
            return true;
        }
        return QWidget::eventFilter(objeto, evento);
    }

private:
    // Suppose search 4 is waiting when search 5 starts: secuencia_ becomes 5, and reply 4 is
    // ignored even if it arrives last. Call it after each wait and before touching the widgets.
    bool vigente_(quint64 numero) const { return !cerrado_ && numero == secuencia_; }

    void programar_(const QString& texto) {
        textoPendiente_ = texto;
        // start() on a running timer restarts it, so typing "abc" quickly sends one search for
        // "abc" and none for "a" or "ab".
        temporizador_.start();
    }

    // The order of the two launches matters: the explicit text goes second, takes the higher
    // number and so supersedes the pending one.
    void buscarYa_(const QString& texto) {
        // Lo que quedaba de la última tecla también sale; la búsqueda más nueva gana.
        if (temporizador_.isActive()) {
            temporizador_.stop();
            lanzar(buscar_(textoPendiente_), kOrigenSelectorAlmacen);
        }
        lanzar(buscar_(texto), kOrigenSelectorAlmacen);
    }

    // The text is taken by value because the coroutine goes on after its caller has returned, when
    // a reference could dangle. The previous rows stay in the model while the request runs and
    // also if it fails, so the error appears above the earlier results.
    QCoro::Task<> buscar_(QString texto) {
        if (cerrado_) co_return;
        const quint64 numero = ++secuencia_;
        cargando_ = true;
        error_->clear();
        pintar_();
        FiltrosArticulosPaginado f;
        f.pagina = 1;
        f.limite = kLimiteSelectorAlmacen;
        const QString q = texto.trimmed();
        f.q = q;
        // The decision uses the trimmed text: typing just spaces counts as no filter and lists by
        // name, like the opening search.
        f.orden = q.isEmpty() ? QStringLiteral("nombre_asc") : QStringLiteral("recien_agregados");
        auto pagina = api_.obtenerArticulosPaginado(std::move(f));
        const auto hallados = co_await intentar(pagina);
        // An overtaken reply leaves without lowering cargando_, because the newer request now owns
        // that flag and will lower it when it finishes.
        if (!vigente_(numero)) co_return;
        if (hallados) {
            QList<ArticuloListaItem> productos;
            for (const ArticuloListaItem& a : hallados->items)
                if (!a.esServicio) productos << a;
            modelo_->reemplazar(std::move(productos));
        } else {
            error_->setText(QStringLiteral("No se pudo buscar: ") + textoFallaAlmacen(hallados.fallo()));
        }
        cargando_ = false;
        pintar_();
    }

    QCoro::Task<> escanear_() {
        if (cerrado_) co_return;
        auto lectura = LectorCodigoService::leer(this, QStringLiteral("Escanear artículo"));
        const std::optional<QString> codigo = co_await std::move(lectura);
        // The closed flag is checked again because the dialog may have been closed while the
        // reader was open. An empty code means nothing was read, and the current list is left
        // alone.
        if (!codigo || cerrado_) co_return;
        // With false, a scan that finds nothing leaves a message and the code in the field,
        // instead of falling back to a text search as Enter does.
        auto resolucion = resolverCodigo_(*codigo, false);
        co_await std::move(resolucion);
    }

    // Enter con algo tecleado: como un escaneo, pero si no es un código exacto, la búsqueda de
    // siempre por lo tecleado.
    QCoro::Task<> resolverEnter_(QString texto) {
        if (cerrado_) co_return;
        // Lo que quedaba de la última tecla no debe pisar lo que se resuelva.
        temporizador_.stop();
        auto resolucion = resolverCodigo_(texto, true);
        co_await std::move(resolucion);
    }

    // One exact product closes the dialog with it. Otherwise, Enter hands the text to the normal
    // search, while a scan shows the matching products or a message. It takes its number from the
    // same counter as buscar_, so a resolution invalidates a search in progress and a later search
    // invalidates the resolution.
    QCoro::Task<> resolverCodigo_(QString codigoLeido, bool buscarSiNoEsExacto) {
        if (cerrado_) co_return;
        const std::optional<QString> codigo = codigoLeido;
        const quint64 numero = ++secuencia_;
        cargando_ = true;
        error_->clear();
        pintar_();
        auto resolucion = api_.resolverEscaneo(*codigo);
        const auto resultado = co_await intentar(resolucion);
        if (!vigente_(numero)) co_return;
        if (resultado) {
            QList<ArticuloListaItem> productos;
            for (const ArticuloListaItem& a : resultado->articulos)
                if (!a.esServicio) productos << a;
            // Both conditions are needed because services were removed after the server judged the
            // match: an exact code belonging to a service leaves zero products, and the dialog
            // stays open.
            if (resultado->esExactoUnico() && productos.size() == 1) {
                cerrar_(productos.first());
                co_return;
            }
            if (buscarSiNoEsExacto) {
                // This request is over, so its flag is lowered before the search takes a new
                // number and raises it again. The return skips the final painting, which the
                // search does on its own.
                cargando_ = false;
                buscarYa_(*codigo);
                co_return;
            }
            // El código queda en el campo sin disparar una búsqueda por tecleo.
            {
                const QSignalBlocker bloqueo(campo_->lineaEdicion());
                campo_->setTexto(*codigo);
            }
            // Read before the list is moved into the model, since a moved-from list can no longer
            // be relied on for this question.
            const bool ninguno = productos.isEmpty();
            modelo_->reemplazar(std::move(productos));
            if (ninguno)
                error_->setText(QStringLiteral("Ningún artículo con \"") + *codigo + QStringLiteral("\"."));
        } else if (buscarSiNoEsExacto) {
            // A failed resolution is not reported for typed text: the search that follows shows
            // its own results or its own error.
            cargando_ = false;
            buscarYa_(*codigo);
            co_return;
        } else {
            error_->setText(QStringLiteral("No se pudo resolver el código: ") +
                                textoFallaAlmacen(resultado.fallo()));
        }
        cargando_ = false;
        pintar_();
    }

    // To be called after changing the loading flag, the error text or the rows. "Sin resultados"
    // needs both no rows and no request running, so a first search shows an empty list with the
    // progress bar rather than claiming there are no results.
    void pintar_() {
        progreso_->setVisible(cargando_);
        error_->setVisible(!error_->text().isEmpty());
        const bool conLista = modelo_->rowCount() > 0 || cargando_;
        pila_->setCurrentWidget(conLista ? static_cast<QWidget*>(lista_) : vacio_);
    }

    void elegir_(int fila) {
        // The row comes from a view or a keyboard helper, so it is checked against the current
        // model: -1, or row 5 in a list of 5, does nothing.
        if (fila < 0 || fila >= modelo_->rowCount()) return;
        cerrar_(modelo_->en(fila));
    }

    // The first call wins, so a double click cannot deliver two results. The flag is raised before
    // the dialog is told to close, because closing leads back to marcarCerrado. An empty optional
    // closes without an article, which the caller receives as no choice.
    void cerrar_(std::optional<ArticuloListaItem> articulo) {
        if (cerrado_) return;
        cerrado_ = true;
        temporizador_.stop();
        if (!dialogo_) return;
        if (articulo)
            dialogo_->cerrarCon(*articulo);
        else
            dialogo_->cerrarCon({});
    }

    // Becomes null by itself if the dialog is destroyed first, which cerrar_ checks before using
    // it.
    QPointer<DialogoTarjeta> dialogo_;
    ApiArticuloService& api_;
    AppTextfieldRedondeado* campo_ = nullptr;
    QProgressBar* progreso_ = nullptr;
    QLabel* error_ = nullptr;
    QStackedWidget* pila_ = nullptr;
    QListView* lista_ = nullptr;
    QLabel* vacio_ = nullptr;
    ModeloArticulosAlmacen* modelo_ = nullptr;
    QTimer temporizador_;
    QString textoPendiente_;
    // Number of the latest request, search or resolution; it goes up before each one is sent and
    // never goes down.
    quint64 secuencia_ = 0;
    bool cargando_ = false;
    bool cerrado_ = false;
};

} // namespace

DialogoTarjeta* crearSelectorArticuloAlmacen(QWidget* ventana, const QString& titulo, bool buscarAlAbrir) {
    auto* d = new DialogoTarjeta(ventana, 520 + 48);
    d->setObjectName(QStringLiteral("dialogoSelectorArticuloAlmacen"));
    auto* cuerpo = new CuerpoSelectorArticuloAlmacen(d, titulo, buscarAlAbrir);
    d->columna()->addWidget(cuerpo);
    // finished also arrives when the dialog closes without going through cerrar_, for instance
    // with Esc, and this is how the content learns of it. Using `cuerpo` as context removes the
    // connection if the content is destroyed earlier.
    QObject::connect(d, &QDialog::finished, cuerpo, [cuerpo] { cuerpo->marcarCerrado(); });
    return d;
}

QCoro::Task<std::optional<ArticuloListaItem>> elegirArticuloAlmacen(QWidget* context, QString titulo) {
    QWidget* ventana = ventanaParaOverlay(context);
    // Without a window to host the dialog nothing is opened, and the caller gets the same answer
    // as for a cancellation.
    if (!ventana) co_return std::nullopt;
    const std::any r = co_await DialogoKit::abrirYEsperar(crearSelectorArticuloAlmacen(ventana, titulo));
    // The pointer form of any_cast gives null instead of throwing when the result is empty. It
    // matches the exact type, so cerrar_ must keep delivering an ArticuloListaItem; another type
    // would be taken for a cancellation.
    if (const auto* a = std::any_cast<ArticuloListaItem>(&r)) co_return *a;
    co_return std::nullopt;
}

} // namespace nuvra
