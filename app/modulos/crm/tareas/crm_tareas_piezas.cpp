/*
 * Supplies the building blocks shared by a task form and a series editor: weekday parsing,
 * ready-wired Qt widgets, date texts, the choice of linkable sheets and a replaceable pair of
 * pickers. The widget builders create and connect their parts but leave the state with the caller,
 * who passes in the owner, the callback or the set being edited. Pieces coloured from the theme
 * paint themselves once and hand the same function to alCambiarTema. The pickers are reached
 * through one mutable instance, so replacing a function there changes what later calls open.
 */
#include "modulos/crm/tareas/crm_tareas_piezas.h"

#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/boton_fila.h"
#include "core/ui/dialogo_calendario.h"
#include "core/ui/fila_ajustable.h"
#include "core/ui/selector_hora_am_pm.h"
#include "core/ui/vigia_tema.h"
#include "models/crm_models.h"
#include "services/api_crm_service.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace nuvra {

QStringList partesDiasSemana(const QString& texto) {
    static const QRegularExpression separadores(QStringLiteral("[,;\\s]+"));
    QStringList partes;
    // A run of mixed separators counts as one cut: "1, 3;;5" gives "1", "3" and "5". The pieces
    // are not checked to be day numbers; that is left to the caller.
    for (const QString& p : texto.split(separadores, Qt::SkipEmptyParts)) {
        const QString t = p.trimmed();
        if (!t.isEmpty()) partes << t;
    }
    return partes;
}

QString nombreCortoDiaSemana(int dia) {
    static const QStringList nombres{QStringLiteral("Lun"), QStringLiteral("Mar"), QStringLiteral(u"Mié"),
                                     QStringLiteral("Jue"), QStringLiteral("Vie"), QStringLiteral(u"Sáb"),
                                     QStringLiteral("Dom")};
    // Days are numbered as in QDate::dayOfWeek, with 1 for Monday. The range check keeps at()
    // inside the list, so 0 or 8 gives an empty text.
    return dia >= 1 && dia <= 7 ? nombres.at(dia - 1) : QString();
}

QButtonGroup* segmentosTarea(QWidget* dueno, QHBoxLayout* fila, const QString& nombre,
                             const QStringList& textos) {
    auto* g = new QButtonGroup(dueno);
    g->setExclusive(true);
    for (int i = 0; i < textos.size(); ++i) {
        // The buttons start without a parent and get one when the row is installed in a widget's
        // layout; only the group belongs to `dueno`.
        auto* b = new QPushButton(textos.at(i));
        b->setObjectName(nombre + QString::number(i));
        b->setProperty("tipo", QStringLiteral("segmento"));
        b->setCheckable(true);
        // Inside a dialog, an auto-default button could be pressed by Enter.
        b->setAutoDefault(false);
        g->addButton(b, i);
        fila->addWidget(b);
    }
    fila->addStretch(1);
    return g;
}

// Keeps a reference to the caller's set, not a copy, so the set must outlive this object. The
// click handlers also capture `this` while their connection follows widget_, so the object must
// stay alive and in place for as long as the chips can be clicked.
ChipsDiasSemana::ChipsDiasSemana(QWidget* dueno, QSet<int>& dias)
    : dias_(dias) {
    widget_ = new QWidget(dueno);
    widget_->setObjectName(QStringLiteral("diasSemana"));
    auto* fila = new FilaAjustable(widget_, 6, Qt::AlignLeft);
    fila->setContentsMargins(0, 0, 0, 0);
    for (int d = 1; d <= 7; ++d) {
        auto* chip = new QPushButton(nombreCortoDiaSemana(d));
        chip->setObjectName(QStringLiteral("dia") + QString::number(d));
        chip->setProperty("tipo", QStringLiteral("chip"));
        chip->setCheckable(true);
        chip->setAutoDefault(false);
        QObject::connect(chip, &QPushButton::clicked, widget_, [this, d] {
            if (dias_.contains(d))
                dias_.remove(d);
            else
                dias_.insert(d);
            // The click has already toggled the chip; redrawing ties the checks back to the set.
            // setChecked does not emit clicked, so this cannot loop.
            redibujar();
        });
        chips_ << chip;
        fila->addWidget(chip);
    }
    redibujar();
}

void ChipsDiasSemana::redibujar() {
    // The position in chips_ gives the day: index 0 is day 1.
    for (int i = 0; i < chips_.size(); ++i)
        chips_.at(i)->setChecked(dias_.contains(i + 1));
}

QLabel* encabezadoTarea(const QString& texto, QWidget* padre) {
    auto* l = new QLabel(texto, padre);
    l->setWordWrap(true);
    l->setProperty("estiloTexto", QStringLiteral("tituloPequeno"));
    return l;
}

QLabel* notaTarea(const QString& texto, QWidget* padre) {
    auto* l = new QLabel(texto, padre);
    l->setWordWrap(true);
    QPointer<QLabel> p(l);
    // The style sheet holds the colour as fixed text, so it has to be built again when the theme
    // changes. The QPointer turns the call into a no-op once the label is gone.
    const auto pintar = [p] {
        if (p)
            p->setStyleSheet(QStringLiteral("QLabel { color: %1; }")
                                 .arg(AppTheme::actual().colores.onSurfaceVariant.name()));
    };
    l->setProperty("estiloTexto", QStringLiteral("cuerpoPequeno"));
    pintar();
    alCambiarTema(l, pintar);
    return l;
}

QWidget* filaCambiarTarea(const QString& icono, const QString& titulo, const QString& nombre, QLabel*& valor,
                          std::function<void()> alTocar, QWidget* padre) {
    auto* fila = new BotonFila(padre);
    fila->setObjectName(nombre);
    fila->setProperty("tipo", QStringLiteral("texto"));
    fila->setCursor(Qt::PointingHandCursor);
    auto* l = new QHBoxLayout(fila);
    l->setContentsMargins(4, 6, 4, 6);
    auto* ic = new QLabel(fila);
    ic->setFixedSize(24, 24);
    // Lets a press on the icon reach the row button underneath; the two labels below do the same.
    ic->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPointer<QLabel> pi(ic);
    const auto pintar = [pi, icono] {
        if (pi)
            pi->setPixmap(
                iconoMaterial(icono, AppTheme::actual().colores.onSurfaceVariant, 22).pixmap(22, 22));
    };
    pintar();
    alCambiarTema(ic, pintar);
    l->addWidget(ic, 0, Qt::AlignVCenter);
    auto* textos = new QVBoxLayout;
    textos->setSpacing(0);
    auto* t = new QLabel(titulo, fila);
    t->setObjectName(nombre + QStringLiteral("Titulo"));
    t->setWordWrap(true);
    t->setAttribute(Qt::WA_TransparentForMouseEvents);
    textos->addWidget(t);
    // Output parameter: the row owns this label, so the caller's pointer is good only while the
    // row exists.
    valor = new QLabel(fila);
    valor->setObjectName(nombre + QStringLiteral("Valor"));
    valor->setWordWrap(true);
    valor->setProperty("estiloTexto", QStringLiteral("tituloMediano"));
    valor->setAttribute(Qt::WA_TransparentForMouseEvents);
    textos->addWidget(valor);
    l->addLayout(textos, 1);
    auto* cambiar = new QPushButton(QStringLiteral("Cambiar"), fila);
    cambiar->setObjectName(nombre + QStringLiteral("Cambiar"));
    cambiar->setProperty("tipo", QStringLiteral("texto"));
    cambiar->setAutoDefault(false);
    l->addWidget(cambiar, 0, Qt::AlignVCenter);
    // The inner button takes its own mouse press, so one tap runs `alTocar` once, whichever of the
    // two is hit.
    QObject::connect(fila, &QPushButton::clicked, fila, alTocar);
    QObject::connect(cambiar, &QPushButton::clicked, fila, alTocar);
    return fila;
}

QString fechaYmdTarea(const QDate& f) {
    // An invalid date gives an empty text.
    return f.toString(QStringLiteral("yyyy-MM-dd"));
}

QString fechaCortaTarea(const QDate& f) {
    return QString::number(f.day()) + u'/' + QString::number(f.month()) + u'/' + QString::number(f.year());
}

QCoro::Task<QList<CrmServicio>> hojasParaVincularTarea(ApiCrmService& crm, bool pedirDeNuevo) {
    auto lectura = crm.listarServicios();
    const QList<CrmServicio> todas = co_await std::move(lectura);
    QList<CrmServicio> abiertas;
    for (const CrmServicio& s : todas) {
        // The state is compared in upper case, so "cerrada" also counts as closed.
        if (s.estado.toUpper() != u"CERRADA") abiertas << s;
    }
    if (!abiertas.isEmpty()) co_return abiertas;
    if (!pedirDeNuevo) co_return todas;
    // The second answer is returned unfiltered, so it can hold sheets in any state.
    auto otra = crm.listarServicios();
    co_return co_await std::move(otra);
}

SelectoresTarea& SelectoresTarea::actuales() {
    static SelectoresTarea s{
        [](QWidget* contexto, QString titulo, QTime inicial) {
            return mostrarSelectorHoraAmPm(contexto, std::move(titulo), inicial);
        },
        [](QWidget* contexto, QString ayuda, QDate minimo, QDate inicial, QDate maximo) {
            // pedirDiaCalendario takes minimum, maximum, initial, while this picker receives
            // minimum, initial, maximum. The three are QDate, so the compiler would not notice a
            // swap.
            return pedirDiaCalendario(contexto, minimo, maximo, inicial, QStringLiteral("fechaTarea"),
                                      std::move(ayuda));
        },
    };
    return s;
}

} // namespace nuvra
