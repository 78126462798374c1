#pragma once

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <QTime>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QButtonGroup;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QWidget;

namespace nuvra {

class ApiCrmService;
struct CrmServicio;

// Las piezas que comparten el formulario de tarea y el editor de series.

// Los pedazos de "diasSemana" tal como viene: cortado en cada tramo de comas, puntos y coma y
// espacios, sin pedazos vacíos.
QStringList partesDiasSemana(const QString& texto);

// "Lun" … "Dom" de los días 1 a 7.
QString nombreCortoDiaSemana(int dia);

// Una elección única de botones "segmento"; el id de cada botón es su posición.
QButtonGroup* segmentosTarea(QWidget* dueno, QHBoxLayout* fila, const QString& nombre,
                             const QStringList& textos);

// Los siete chips de los días, lunes primero; cada toque agrega o quita su día de `dias`.
class ChipsDiasSemana {
public:
    ChipsDiasSemana(QWidget* dueno, QSet<int>& dias);
    QWidget* widget() const { return widget_; }
    void redibujar();

private:
    QWidget* widget_ = nullptr;
    QSet<int>& dias_;
    QList<QPushButton*> chips_;
};

QLabel* encabezadoTarea(const QString& texto, QWidget* padre = nullptr);
QLabel* notaTarea(const QString& texto, QWidget* padre = nullptr);

// Un renglón con icono, título, valor y el botón "Cambiar"; el renglón y el botón llaman a
// `alTocar`. El valor se cambia con la etiqueta devuelta.
QWidget* filaCambiarTarea(const QString& icono, const QString& titulo, const QString& nombre, QLabel*& valor,
                          std::function<void()> alTocar, QWidget* padre = nullptr);

// "AAAA-MM-DD".
QString fechaYmdTarea(const QDate& fecha);
// "5/3/2025".
QString fechaCortaTarea(const QDate& fecha);

// Las hojas que se ofrecen para ligar una tarea: las que no están cerradas; si no queda
// ninguna, todas (con `pedirDeNuevo`, leídas otra vez).
QCoro::Task<QList<CrmServicio>> hojasParaVincularTarea(ApiCrmService& crm, bool pedirDeNuevo);

// Los selectores que abren el formulario y el editor; las pruebas ponen respuestas fijas.
struct SelectoresTarea {
    std::function<QCoro::Task<std::optional<QTime>>(QWidget* contexto, QString titulo, QTime inicial)> hora;
    std::function<QCoro::Task<std::optional<QDate>>(QWidget* contexto, QString ayuda, QDate minimo,
                                                    QDate inicial, QDate maximo)>
        fecha;
    static SelectoresTarea& actuales();
};

} // namespace nuvra
