/*
 * Builds the two dialogs that ask how the inventory PDF should be ordered and which columns it
 * carries, and wraps each in a coroutine that returns a std::optional. The dialogs answer through
 * cerrarCon with a std::any: a row index, a set of column options, or an empty value for cancel.
 * The coroutines read that value back by its exact type, so what a button closes with and what its
 * coroutine casts to must change together. Both return nullopt at once when there is no window to
 * show the dialog on.
 */
#include "modulos/articulos/menu_principal/dialogos_inventario_pdf.h"

#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/boton_fila.h"
#include "core/ui/dialogo_tarjeta.h"
#include "core/ui/ventana_overlay.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace nuvra {

namespace {

// Plain text format keeps QLabel from reading the title as rich text, so characters such as < and
// & show as written.
QLabel* tituloDialogoInventario(const QString& texto, const QString& nombre, QWidget* padre) {
    auto* l = new QLabel(texto, padre);
    l->setObjectName(nombre);
    l->setProperty("estiloTexto", nombreRolTexto(RolTexto::tituloMediano));
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    return l;
}

// The "tipo" property marks the button for the style. Auto default is off so that Enter in a
// dialog doesn't press it merely because it is a push button.
QPushButton* botonTextoInventario(const QString& texto, const QString& nombre, QWidget* padre) {
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(nombre);
    b->setProperty("tipo", QStringLiteral("texto"));
    b->setAutoDefault(false);
    return b;
}

// Un renglón compacto con su título, la línea de abajo y el chevron al final.
BotonFila* renglonOpcionInventario(const OpcionDialogoInventario& o, QWidget* padre) {
    const auto& c = AppTheme::actual().colores;
    auto* b = new BotonFila(padre);
    b->setObjectName(o.nombre);
    b->setProperty("tipo", QStringLiteral("texto"));
    b->setCursor(Qt::PointingHandCursor);
    b->setAutoDefault(false);
    b->setAccessibleName(o.titulo);
    auto* fila = new QHBoxLayout(b);
    fila->setContentsMargins(8, 6, 4, 6);
    fila->setSpacing(12);
    auto* textos = new QVBoxLayout;
    textos->setSpacing(2);
    auto* t = new QLabel(o.titulo, b);
    t->setProperty("estiloTexto", nombreRolTexto(RolTexto::tituloPequeno));
    t->setTextFormat(Qt::PlainText);
    t->setWordWrap(true);
    textos->addWidget(t);
    // Gathers the labels laid over the button. They are made transparent to the mouse below, so
    // that hovering and clicking over the text or the chevron reach the button itself and the
    // whole row acts as one target.
    QList<QWidget*> sinRaton{t};
    // Without a second line no label is created, so the row holds just its title and takes no
    // extra spacing.
    if (!o.linea.isEmpty()) {
        auto* s = new QLabel(o.linea, b);
        s->setObjectName(o.nombre + QStringLiteral("Linea"));
        s->setProperty("estiloTexto", nombreRolTexto(RolTexto::cuerpoPequeno));
        s->setTextFormat(Qt::PlainText);
        s->setWordWrap(true);
        textos->addWidget(s);
        sinRaton << s;
    }
    fila->addLayout(textos, 1);
    auto* chevron = new QLabel(b);
    chevron->setPixmap(iconoMaterial(QStringLiteral("chevron_right"), c.onSurfaceVariant, 20).pixmap(20, 20));
    chevron->setFixedSize(20, 20);
    fila->addWidget(chevron);
    sinRaton << chevron;
    for (QWidget* w : sinRaton)
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
    return b;
}

// A list dialog with three kinds of ending: a row closes with its index from 0, "Restablecer"
// closes with kRestablecer, and "Cancelar" closes with an empty std::any. The sentinel is negative
// so that it can't collide with a row index.
class DialogoListaInventario : public DialogoTarjeta {
public:
    DialogoListaInventario(QWidget* ventana, const QString& nombre, const QString& titulo,
                           const QList<OpcionDialogoInventario>& opciones, bool conRestablecer)
        : DialogoTarjeta(ventana, 380) {
        setObjectName(nombre);
        setAccessibleName(titulo);
        columna()->addWidget(tituloDialogoInventario(titulo, nombre + QStringLiteral("Titulo"), tarjeta()));
        for (int i = 0; i < opciones.size(); ++i) {
            BotonFila* b = renglonOpcionInventario(opciones[i], tarjeta());
            // i is copied into the lambda; a reference would point at a loop variable that is gone
            // by the time of the click. The index follows the order of opciones, so the caller can
            // map it back through a list in the same order.
            connect(b, &QPushButton::clicked, this, [this, i] { cerrarCon(std::any(i)); });
            columna()->addWidget(b);
        }
        auto* acciones = new QHBoxLayout;
        acciones->addStretch();
        if (conRestablecer) {
            auto* restablecer = botonTextoInventario(QStringLiteral("Restablecer"),
                                                     QStringLiteral("restablecerOrdenInventario"), tarjeta());
            connect(restablecer, &QPushButton::clicked, this, [this] { cerrarCon(std::any(kRestablecer)); });
            acciones->addWidget(restablecer);
        }
        auto* cancelar = botonTextoInventario(QStringLiteral("Cancelar"), nombre + QStringLiteral("Cancelar"), tarjeta());
        connect(cancelar, &QPushButton::clicked, this, [this] { cerrarCon(std::any()); });
        acciones->addWidget(cancelar);
        columna()->addLayout(acciones);
    }

    // Lo que da "Restablecer": quien espera lo ve como cerrar sin valor.
    static constexpr int kRestablecer = -1;
};

// Ties a checkbox to one bool of the options through a pointer to member, so a single loop can
// create, fill and listen to every box. Adding a column here also calls for adding it to
// hayColumnaInventario.
struct CasillaInventario {
    const char* nombre;
    QString texto;
    bool InventarioPdfColumnasOpciones::* campo;
};

// Edits its own copy of the options, opciones_, which each toggle updates at once. "Cancelar"
// drops that copy by closing with an empty value, and "Continuar" hands it over whole, including
// fields whose box was never shown.
class DialogoColumnasInventario : public DialogoTarjeta {
public:
    DialogoColumnasInventario(QWidget* ventana, bool conImagenes, bool conCosto,
                              const InventarioPdfColumnasOpciones& opciones)
        : DialogoTarjeta(ventana, 400), conImagenes_(conImagenes), conCosto_(conCosto), opciones_(opciones) {
        setObjectName(QStringLiteral("dialogoColumnasInventario"));
        setAccessibleName(QStringLiteral("Columnas del PDF"));
        columna()->addWidget(tituloDialogoInventario(QStringLiteral("Columnas del PDF"),
                                                     QStringLiteral("tituloColumnasInventario"), tarjeta()));
        auto* ayuda = new QLabel(conImagenes ? QStringLiteral("Activa o desactiva las columnas del inventario.")
                                             : QStringLiteral(u"La columna Foto solo está disponible si en "
                                                              u"Configuración activaste \"PDF con imágenes de "
                                                              u"productos\"."),
                                 tarjeta());
        ayuda->setObjectName(QStringLiteral("ayudaColumnasInventario"));
        ayuda->setProperty("estiloTexto", nombreRolTexto(RolTexto::cuerpoPequeno));
        ayuda->setTextFormat(Qt::PlainText);
        ayuda->setWordWrap(true);
        columna()->addWidget(ayuda);
        const QList<CasillaInventario> casillas{
            {"columnaFoto", QStringLiteral("Foto"), &InventarioPdfColumnasOpciones::incluirFoto},
            {"columnaSku", QStringLiteral("SKU"), &InventarioPdfColumnasOpciones::incluirSku},
            {"columnaDescripcion", QStringLiteral(u"Descripción"), &InventarioPdfColumnasOpciones::incluirDescripcion},
            {"columnaDepartamento", QStringLiteral("Departamento"), &InventarioPdfColumnasOpciones::incluirDepartamento},
            {"columnaCosto", QStringLiteral("Costo"), &InventarioPdfColumnasOpciones::incluirCosto},
            {"columnaPrecio", QStringLiteral("Precio"), &InventarioPdfColumnasOpciones::incluirPrecio},
            {"columnaStock", QStringLiteral("Stock"), &InventarioPdfColumnasOpciones::incluirStock},
        };
        for (const CasillaInventario& c : casillas) {
            // Skipping the box leaves its field as it came. With conImagenes false and incluirFoto
            // true, the user sees no "Foto" box and the result still carries incluirFoto true.
            if (c.campo == &InventarioPdfColumnasOpciones::incluirFoto && !conImagenes) continue;
            // El costo, solo para quien puede verlo.
            if (c.campo == &InventarioPdfColumnasOpciones::incluirCosto && !conCosto) continue;
            auto* caja = new QCheckBox(c.texto, tarjeta());
            caja->setObjectName(QString::fromLatin1(c.nombre));
            // The initial state is set before toggled is connected, so filling the box doesn't run
            // the handler.
            caja->setChecked(opciones_.*c.campo);
            // Copies the pointer to member out of c, which refers to an element of a list local to
            // the constructor. The handler runs later, when that list no longer exists.
            const auto campo = c.campo;
            connect(caja, &QCheckBox::toggled, this, [this, campo](bool marcada) { opciones_.*campo = marcada; });
            columna()->addWidget(caja);
        }
        auto* acciones = new QHBoxLayout;
        acciones->addStretch();
        auto* cancelar = botonTextoInventario(QStringLiteral("Cancelar"), QStringLiteral("cancelarColumnasInventario"),
                                              tarjeta());
        auto* continuar = new QPushButton(QStringLiteral("Continuar"), tarjeta());
        continuar->setObjectName(QStringLiteral("continuarColumnasInventario"));
        continuar->setProperty("tipo", QStringLiteral("lleno"));
        continuar->setAutoDefault(false);
        acciones->addWidget(cancelar);
        acciones->addWidget(continuar);
        columna()->addLayout(acciones);
        connect(cancelar, &QPushButton::clicked, this, [this] { cerrarCon(std::any()); });
        connect(continuar, &QPushButton::clicked, this, [this] {
            // Checked on pressing rather than on each toggle, so the user may pass through a state
            // with no boxes marked. Returning without cerrarCon keeps the dialog open with its
            // marks.
            if (!hayColumnaInventario(conImagenes_, conCosto_, opciones_)) {
                AppSnackbar::banner(QStringLiteral("Inventario"), QStringLiteral("Selecciona al menos una columna"));
                return;
            }
            cerrarCon(std::any(opciones_));
        });
    }

private:
    bool conImagenes_;
    bool conCosto_;
    InventarioPdfColumnasOpciones opciones_;
};

} // namespace

// Foto and Costo count only when their condition holds, since a hidden box may still be true. With
// conImagenes false and incluirFoto as the only true field the answer is false, although one
// option is marked.
bool hayColumnaInventario(bool conImagenes, bool conCosto, const InventarioPdfColumnasOpciones& o) {
    return (conImagenes && o.incluirFoto) || o.incluirSku || o.incluirDescripcion || o.incluirDepartamento ||
           (conCosto && o.incluirCosto) || o.incluirPrecio || o.incluirStock;
}

// The parameters are taken by value because the coroutine outlives the call expression and needs
// them after it resumes. Whether alRestablecer holds a function decides if the reset button
// appears.
QCoro::Task<std::optional<int>> dialogoListaInventario(QString nombreDialogo, QString titulo,
                                                       QList<OpcionDialogoInventario> opciones,
                                                       std::function<void()> alRestablecer, QWidget* contexto) {
    QWidget* ventana = ventanaParaOverlay(contexto);
    if (!ventana) co_return std::nullopt;
    auto* d = new DialogoListaInventario(ventana, nombreDialogo, titulo, opciones, bool(alRestablecer));
    const std::any r = co_await DialogoKit::abrirYEsperar(d);
    const int* i = std::any_cast<int>(&r);
    // An empty result holds no int, so cancelling ends here.
    if (!i) co_return std::nullopt;
    // The sentinel is handled before returning, so callers never receive -1 as an index. The
    // callback runs after the wait has ended, and is tested because calling an empty std::function
    // throws.
    if (*i == DialogoListaInventario::kRestablecer) {
        if (alRestablecer) alRestablecer();
        co_return std::nullopt;
    }
    co_return *i;
}

// The dialog receives a copy of the options, and the result is a new value: the caller's own set
// changes only if it takes what is returned. Closing without that exact type inside the std::any
// gives nullopt.
QCoro::Task<std::optional<InventarioPdfColumnasOpciones>>
dialogoColumnasInventario(bool conImagenes, bool conCosto, InventarioPdfColumnasOpciones opciones,
                          QWidget* contexto) {
    QWidget* ventana = ventanaParaOverlay(contexto);
    if (!ventana) co_return std::nullopt;
    auto* d = new DialogoColumnasInventario(ventana, conImagenes, conCosto, opciones);
    const std::any r = co_await DialogoKit::abrirYEsperar(d);
    if (const auto* o = std::any_cast<InventarioPdfColumnasOpciones>(&r)) co_return *o;
    co_return std::nullopt;
}

} // namespace nuvra
