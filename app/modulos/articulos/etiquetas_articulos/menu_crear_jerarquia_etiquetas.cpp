/*
 * Builds the modal prompts that ask which level to create or remove, which record to pick and
 * whether to hide or delete it. Each prompt is a coroutine: it finds the overlay window, assembles
 * a sheet or card, connects the clicks so they close it with the answer in a std::any, then awaits
 * it and casts the answer back. A missing window, a dismissal or an answer of another type ends as
 * nullopt, so callers handle a single "nothing chosen" case. The functions without interface check
 * what must exist before creating, flatten groups into tags and test the hidden mark.
 */
#include "modulos/articulos/etiquetas_articulos/menu_crear_jerarquia_etiquetas.h"

#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/dialogo_tarjeta.h"
#include "core/ui/ventana_overlay.h"
#include "modulos/articulos/compartido/grupo_etiqueta_util.h"
#include "modulos/articulos/compartido/jerarquia_etiquetas_estilo.h"
#include "modulos/ventas/cobranza/cinta/hojas_chip_cinta.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace nuvra {

namespace {

// Pairs the value the menu returns with the level that gives the row its colour and icon; these
// are two separate enums, so both must be set for each row.
struct OpcionCrearJerarquia {
    TipoCrearJerarquiaEtiquetas tipo;
    NivelJerarquiaEtiquetas nivel;
    QString titulo;
    QString descripcion;
};

// Built once, on the first call, and shared afterwards. The order here is the order of the rows on
// screen, and a level without an entry cannot be chosen in either menu.
const QList<OpcionCrearJerarquia>& opcionesCrear() {
    static const QList<OpcionCrearJerarquia> opciones{
        {TipoCrearJerarquiaEtiquetas::departamento, NivelJerarquiaEtiquetas::departamento,
         QStringLiteral("Departamento"), QStringLiteral(u"Ej. SEGURIDAD, FERRETERÍA")},
        {TipoCrearJerarquiaEtiquetas::categoria, NivelJerarquiaEtiquetas::categoria,
         QStringLiteral(u"Categoría"), QStringLiteral("Dentro de un departamento")},
        {TipoCrearJerarquiaEtiquetas::subCategoria, NivelJerarquiaEtiquetas::subCategoria,
         QStringLiteral(u"SubCategoría"), QStringLiteral(u"Opcional, dentro de una categoría")},
        {TipoCrearJerarquiaEtiquetas::grupo, NivelJerarquiaEtiquetas::grupo, QStringLiteral("Grupo"),
         QStringLiteral(u"Dentro de categoría, subcategoría o departamento")},
        {TipoCrearJerarquiaEtiquetas::subGrupo, NivelJerarquiaEtiquetas::subGrupo, QStringLiteral("SubGrupo"),
         QStringLiteral("Opcional, dentro de un grupo")},
        {TipoCrearJerarquiaEtiquetas::etiqueta, NivelJerarquiaEtiquetas::etiqueta, QStringLiteral("Etiqueta"),
         QStringLiteral("Valor dentro de un grupo o subgrupo")},
    };
    return opciones;
}

// The three colour channels are written from 0 to 255, but the alpha as a fraction from 0 to 1.
QString rgba(const QColor& c) {
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alphaF());
}

// The role is only stored as a dynamic property here; no font is set, so a caller that wants bold
// has to change the font afterwards, as armarHoja does.
QLabel* textoHoja(const QString& texto, const char* rol, QWidget* padre) {
    auto* l = new QLabel(texto, padre);
    l->setProperty("estiloTexto", QString::fromLatin1(rol));
    l->setWordWrap(true);
    return l;
}

// Un renglón que se toca entero: icono, título con su subtítulo debajo y, si se pide, un
// chevrón al final.
QPushButton* renglonHoja(const QString& nombreObjeto, const QString& icono, const QColor& colorIcono,
                         const QString& titulo, const QColor& colorTitulo, const QString& subtitulo,
                         const QColor& colorSubtitulo, std::optional<QColor> relleno, bool chevron,
                         QWidget* padre) {
    auto* b = new QPushButton(padre);
    b->setObjectName(nombreObjeto);
    // The button has no text of its own because the labels inside it show everything, so the title
    // has to be given as its accessible name.
    b->setAccessibleName(titulo);
    b->setCursor(Qt::PointingHandCursor);
    b->setFlat(true);
    b->setMinimumHeight(56);
    // Without a fill the background is transparent and the row takes the colour of the sheet
    // behind it.
    b->setStyleSheet(
        QStringLiteral("QPushButton{border:none;border-radius:12px;text-align:left;background:%1;}")
            .arg(relleno ? rgba(*relleno) : QStringLiteral("transparent")));
    auto* fila = new QHBoxLayout(b);
    fila->setContentsMargins(12, 8, 12, 8);
    fila->setSpacing(12);
    auto* ico = new QLabel(b);
    ico->setPixmap(iconoMaterial(icono, colorIcono, 24).pixmap(24, 24));
    // Every label in the row lets the mouse through; otherwise a click on the icon or the text
    // would land on the label and the button would not emit clicked.
    ico->setAttribute(Qt::WA_TransparentForMouseEvents);
    fila->addWidget(ico);
    auto* textos = new QVBoxLayout;
    textos->setSpacing(2);
    auto* t = new QLabel(titulo, b);
    t->setObjectName(QStringLiteral("tituloRenglonHoja"));
    QFont ft = AppTheme::actual().fuente(RolTexto::tituloPequeno);
    ft.setBold(true);
    t->setFont(ft);
    QPalette pt = t->palette();
    pt.setColor(QPalette::WindowText, colorTitulo);
    t->setPalette(pt);
    t->setWordWrap(true);
    t->setAttribute(Qt::WA_TransparentForMouseEvents);
    textos->addWidget(t);
    auto* s = new QLabel(subtitulo, b);
    s->setObjectName(QStringLiteral("subtituloRenglonHoja"));
    QFont fs = AppTheme::actual().fuente(RolTexto::cuerpoPequeno);
    fs.setPixelSize(12);
    s->setFont(fs);
    QPalette ps = s->palette();
    ps.setColor(QPalette::WindowText, colorSubtitulo);
    s->setPalette(ps);
    s->setWordWrap(true);
    s->setAttribute(Qt::WA_TransparentForMouseEvents);
    textos->addWidget(s);
    // The stretch gives the texts all the spare width, which pushes the chevron, when there is
    // one, to the right edge.
    fila->addLayout(textos, 1);
    if (chevron) {
        auto* ch = new QLabel(b);
        ch->setPixmap(iconoMaterial(QStringLiteral("chevron_right"), colorSubtitulo, 20).pixmap(20, 20));
        ch->setAttribute(Qt::WA_TransparentForMouseEvents);
        fila->addWidget(ch);
    }
    // El botón crece con sus textos partidos en renglones.
    b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    return b;
}

// Una hoja con título, un texto pequeño y su contenido desplazable, de a lo más esa
// fracción del alto de la ventana.
struct HojaJerarquia {
    // The sheet to open and to close with an answer; it is also the parent given to the rows.
    HojaChipCinta* hoja = nullptr;
    // The layout inside the scroll area where callers add their rows, below the fixed title.
    QVBoxLayout* filas = nullptr;
};

// Assembles the sheet but does not open it: the caller adds its rows to filas, connects them and
// then awaits the sheet. The title and text stay outside the scroll area, so they remain visible
// while the rows move.
HojaJerarquia armarHoja(QWidget* ventana, const char* nombreObjeto, const QString& titulo,
                        const QString& texto, double fraccion) {
    auto* contenido = new QWidget;
    auto* col = new QVBoxLayout(contenido);
    col->setContentsMargins(16, 0, 16, 16);
    col->setSpacing(8);
    auto* t = textoHoja(titulo, "tituloMediano", contenido);
    t->setObjectName(QStringLiteral("tituloHojaJerarquia"));
    QFont f = t->font();
    f.setBold(true);
    t->setFont(f);
    col->addWidget(t);
    // An empty text adds no label at all, so the list selector, which passes QString(), leaves no
    // gap under its title.
    if (!texto.isEmpty()) {
        auto* s = textoHoja(texto, "cuerpoPequeno", contenido);
        s->setObjectName(QStringLiteral("textoHojaJerarquia"));
        col->addWidget(s);
    }
    auto* desliza = new QScrollArea(contenido);
    // Lets the body follow the width of the scroll area, which the word-wrapped rows need in order
    // to break their lines.
    desliza->setWidgetResizable(true);
    desliza->setFrameShape(QFrame::NoFrame);
    auto* cuerpo = new QWidget;
    auto* filas = new QVBoxLayout(cuerpo);
    filas->setContentsMargins(0, 0, 0, 0);
    filas->setSpacing(8);
    // The body already has its layout at this point; a layout added after setWidget could leave
    // the contents unseen.
    desliza->setWidget(cuerpo);
    col->addWidget(desliza, 1);
    auto* hoja = new HojaChipCinta(ventana, contenido, fraccion);
    hoja->setObjectName(QString::fromLatin1(nombreObjeto));
    hoja->setAccessibleName(titulo);
    return {hoja, filas};
}

// Serves both the create and the remove menus, which differ only in their texts. The strings are
// taken by value so the coroutine frame holds its own copies.
QCoro::Task<std::optional<TipoCrearJerarquiaEtiquetas>> menuNiveles(QWidget* contexto, QString titulo,
                                                                    QString subtitulo) {
    QWidget* ventana = ventanaParaOverlay(contexto);
    if (!ventana) co_return std::nullopt;
    HojaJerarquia h = armarHoja(ventana, "hojaNivelesJerarquia", titulo, subtitulo, 0.85);
    const QColor secundario = AppTheme::actual().colores.onSurfaceVariant;
    for (const OpcionCrearJerarquia& o : opcionesCrear()) {
        const QColor color = JerarquiaEtiquetasEstilo::colorNivel(o.nivel);
        QColor tinte = color;
        // The row is filled with the level colour at 10 percent, while its icon and title use the
        // same colour in full.
        tinte.setAlphaF(0.10);
        auto* b = renglonHoja(QStringLiteral("opcionNivel%1").arg(int(o.tipo)),
                              JerarquiaEtiquetasEstilo::iconoNivel(o.nivel), color, o.titulo, color,
                              o.descripcion, secundario, tinte, true, h.hoja);
        h.filas->addWidget(b);
        // The type is captured by value and the sheet is the context object, so the connection
        // disappears together with the sheet.
        QObject::connect(b, &QPushButton::clicked, h.hoja,
                         [hoja = h.hoja, tipo = o.tipo] { hoja->cerrarCon(std::any(tipo)); });
    }
    h.filas->addStretch();
    const std::any r = co_await DialogoKit::abrirYEsperar(h.hoja);
    // The pointer form of any_cast gives null for an empty or different content instead of
    // throwing, so dismissing the sheet falls through to nullopt.
    if (const auto* t = std::any_cast<TipoCrearJerarquiaEtiquetas>(&r)) co_return *t;
    co_return std::nullopt;
}

// La lista de renglones elegibles: modelo y vista, que puede ser muy larga.
class ListaEleccionJerarquia : public QListView {
public:
    explicit ListaEleccionJerarquia(QWidget* padre)
        : QListView(padre) {
        setObjectName(QStringLiteral("listaEleccionJerarquia"));
        setFrameShape(QFrame::NoFrame);
        // Rows can have one line or several, because of details and wrapping, so each height has
        // to be measured separately.
        setUniformItemSizes(false);
        setWordWrap(true);
        // Standard items are editable by default; without this a double click could open a text
        // editor on the row.
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        setSpacing(2);
    }
};

} // namespace

// Supplies only the texts. The question marks in the path mark the levels that may be left out, in
// agreement with the "Opcional" descriptions of the rows.
QCoro::Task<std::optional<TipoCrearJerarquiaEtiquetas>>
mostrarMenuCrearJerarquiaEtiquetas(QWidget* contexto) {
    auto tarea = menuNiveles(
        contexto, QStringLiteral(u"Crear en el catálogo"),
        QStringLiteral(u"Departamento → Categoría → SubCategoría? → Grupo → SubGrupo? → Etiqueta"));
    co_return co_await std::move(tarea);
}

// Returns just the level to remove; choosing the record and the action is left to the caller.
QCoro::Task<std::optional<TipoCrearJerarquiaEtiquetas>>
mostrarMenuQuitarJerarquiaEtiquetas(QWidget* contexto) {
    auto tarea = menuNiveles(contexto, QStringLiteral(u"Quitar del catálogo"),
                             QStringLiteral("Ocultar o eliminar de forma permanente"));
    co_return co_await std::move(tarea);
}

// The three counts share one type, so swapped arguments would compile without a warning:
// categories go first, then departments, then groups. With 0 categories and 3 departments,
// subCategoria gives "Primero crea una categoría", while grupo and departamento give no notice
// whatever the counts.
std::optional<QString> avisoPrevioCrearJerarquia(qsizetype categorias, qsizetype departamentos,
                                                 qsizetype grupos, TipoCrearJerarquiaEtiquetas tipo) {
    if (tipo == TipoCrearJerarquiaEtiquetas::categoria && departamentos == 0)
        return QStringLiteral("Primero crea un departamento");
    if (tipo == TipoCrearJerarquiaEtiquetas::subCategoria && categorias == 0)
        return QStringLiteral(u"Primero crea una categoría");
    if ((tipo == TipoCrearJerarquiaEtiquetas::subGrupo || tipo == TipoCrearJerarquiaEtiquetas::etiqueta) &&
        grupos == 0)
        return QStringLiteral("Primero crea un grupo de etiquetas");
    return std::nullopt;
}

// The result is a position in etiquetas, so the caller must keep its records in the same order
// until the answer arrives.
QCoro::Task<std::optional<int>> mostrarSelectorListaJerarquia(QWidget* contexto, QString titulo,
                                                              QStringList etiquetas, QStringList detalles) {
    QWidget* ventana = ventanaParaOverlay(contexto);
    if (!ventana) co_return std::nullopt;
    HojaJerarquia h = armarHoja(ventana, "hojaSelectorJerarquia", titulo, QString(), 0.70);
    auto* lista = new ListaEleccionJerarquia(h.hoja);
    // The list is the parent of the model because setModel does not take ownership; both are
    // destroyed together.
    auto* modelo = new QStandardItemModel(lista);
    for (int i = 0; i < etiquetas.size(); ++i) {
        // The details may be fewer than the labels: with 3 labels and 1 detail, rows 1 and 2 show
        // the label alone.
        const QString detalle = i < detalles.size() ? detalles.at(i) : QString();
        auto* item =
            new QStandardItem(detalle.isEmpty() ? etiquetas.at(i) : etiquetas.at(i) + u'\n' + detalle);
        item->setData(i, Qt::UserRole);
        modelo->appendRow(item);
    }
    lista->setModel(modelo);
    h.filas->addWidget(lista);
    // The row number can be the answer because rows are appended in input order and are not sorted
    // or filtered.
    QObject::connect(lista, &QListView::clicked, h.hoja,
                     [hoja = h.hoja](const QModelIndex& i) { hoja->cerrarCon(std::any(i.row())); });
    const std::any r = co_await DialogoKit::abrirYEsperar(h.hoja);
    if (const auto* i = std::any_cast<int>(&r)) co_return *i;
    co_return std::nullopt;
}

QCoro::Task<std::optional<AccionQuitarJerarquia>>
mostrarAccionQuitarJerarquia(QWidget* contexto, QString titulo, bool yaOculto) {
    QWidget* ventana = ventanaParaOverlay(contexto);
    if (!ventana) co_return std::nullopt;
    HojaJerarquia h =
        armarHoja(ventana, "hojaAccionQuitarJerarquia", titulo,
                  yaOculto ? QStringLiteral(u"Ya está oculto. Puedes eliminarlo del todo.")
                           : QStringLiteral(u"Ocultar lo saca del catálogo. Eliminar lo borra para siempre."),
                  0.85);
    const auto& c = AppTheme::actual().colores;
    // A hidden record skips this row, but the delete row below is added in both cases, so the
    // sheet has at least one action.
    if (!yaOculto) {
        auto* ocultar =
            renglonHoja(QStringLiteral("accionOcultarJerarquia"), QStringLiteral("visibility_off"),
                        c.onSurfaceVariant, QStringLiteral("Ocultar"), c.onSurface,
                        QStringLiteral(u"Deja de verse; se puede mostrar después"), c.onSurfaceVariant,
                        std::nullopt, false, h.hoja);
        h.filas->addWidget(ocultar);
        QObject::connect(ocultar, &QPushButton::clicked, h.hoja,
                         [hoja = h.hoja] { hoja->cerrarCon(std::any(AccionQuitarJerarquia::ocultar)); });
    }
    auto* eliminar =
        renglonHoja(QStringLiteral("accionEliminarJerarquia"), QStringLiteral("delete"), c.error,
                    QStringLiteral("Eliminar permanente"), c.error, QStringLiteral("No se puede deshacer"),
                    c.onSurfaceVariant, std::nullopt, false, h.hoja);
    h.filas->addWidget(eliminar);
    QObject::connect(eliminar, &QPushButton::clicked, h.hoja,
                     [hoja = h.hoja] { hoja->cerrarCon(std::any(AccionQuitarJerarquia::eliminar)); });
    h.filas->addStretch();
    const std::any r = co_await DialogoKit::abrirYEsperar(h.hoja);
    if (const auto* a = std::any_cast<AccionQuitarJerarquia>(&r)) co_return *a;
    co_return std::nullopt;
}

QCoro::Task<std::optional<int>> mostrarDialogoEleccionJerarquia(QWidget* contexto, QString titulo,
                                                                QStringList opciones) {
    QWidget* ventana = ventanaParaOverlay(contexto);
    if (!ventana) co_return std::nullopt;
    auto* d = new DialogoTarjeta(ventana, 420);
    d->setObjectName(QStringLiteral("dialogoEleccionJerarquia"));
    d->setAccessibleName(titulo);
    auto* t = textoHoja(titulo, "tituloMediano", d->tarjeta());
    t->setObjectName(QStringLiteral("tituloEleccionJerarquia"));
    d->columna()->addWidget(t);
    auto* lista = new ListaEleccionJerarquia(d->tarjeta());
    // The list takes at most 60 percent of the window height, with a floor of 160: a window of 800
    // allows 480, and one of 200 would give 120 and is raised to 160.
    lista->setMaximumHeight(qMax(160, ventana->height() * 6 / 10));
    auto* modelo = new QStandardItemModel(lista);
    for (const QString& o : opciones)
        modelo->appendRow(new QStandardItem(o));
    lista->setModel(modelo);
    d->columna()->addWidget(lista);
    auto* cancelar = new QPushButton(QStringLiteral("Cancelar"), d->tarjeta());
    cancelar->setObjectName(QStringLiteral("cancelarEleccionJerarquia"));
    cancelar->setProperty("tipo", QStringLiteral("texto"));
    d->columna()->addWidget(cancelar, 0, Qt::AlignRight);
    QObject::connect(lista, &QListView::clicked, d,
                     [d](const QModelIndex& i) { d->cerrarCon(std::any(i.row())); });
    // Closes with an empty std::any, which the cast to int below turns into nullopt, the same
    // result as a dismissal.
    QObject::connect(cancelar, &QPushButton::clicked, d, [d] { d->cerrarCon(std::any()); });
    const std::any r = co_await DialogoKit::abrirYEsperar(d);
    if (const auto* i = std::any_cast<int>(&r)) co_return *i;
    co_return std::nullopt;
}

// Copies the listed fields one by one instead of the whole tag, so the remaining fields keep their
// defaults. Tags without an id are dropped, and the order of groups and of tags within them is
// kept.
QList<Etiqueta> etiquetasPlanasDeGrupos(const QList<GrupoEtiqueta>& grupos) {
    QList<Etiqueta> r;
    for (const GrupoEtiqueta& g : grupos)
        for (const Etiqueta& e : g.etiquetas) {
            if (!e.idEtiqueta) continue;
            Etiqueta copia;
            copia.idEtiqueta = e.idEtiqueta;
            copia.nombreEtiqueta = e.nombreEtiqueta;
            copia.idGrupoEtiqueta = e.idGrupoEtiqueta;
            copia.eliminado = e.eliminado;
            // The group name stored in the tag wins when it is present and not empty; otherwise
            // the name of the group that contains it is used.
            copia.nombreGrupo = e.nombreGrupo && !e.nombreGrupo->isEmpty() ? e.nombreGrupo : g.nombreGrupo;
            r.push_back(copia);
        }
    return r;
}

// Passes the text straight to registroOculto, so these menus read the mark by the same rule as
// that helper.
bool estaOcultoJerarquia(const QString& eliminado) {
    return registroOculto(eliminado);
}

} // namespace nuvra
