#pragma once

#include "modulos/crm/agenda/crm_agenda_controller.h"

#include <QColor>
#include <QDate>
#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;

namespace nuvra {

// El color del punto de un día, o inválido sin citas: naranja si alguna está vencida, el
// primario si hay pendientes, verde si hay completadas y gris con solo canceladas.
QColor colorMarcadorDia(const QList<CrmAgendaItem>& citas, const QColor& primario);

// El calendario de la agenda: un mes, dos semanas o una semana, de 2020 a 2035, con un
// punto bajo cada día con citas. La semana empieza en lunes.
class CalendarioAgenda : public QWidget {
public:
    static inline const QDate primerDia{2020, 1, 1};
    static inline const QDate ultimoDia{2035, 12, 31};

    CalendarioAgenda(QDate enfocado, QDate seleccionado, FormatoCalendarioAgenda formato, QWidget* parent = nullptr);

    std::function<QList<CrmAgendaItem>(QDate)> marcadores;
    std::function<void(QDate seleccionado, QDate enfocado)> alSeleccionar;
    std::function<void(QDate enfocado)> alCambiarPagina;
    std::function<void(FormatoCalendarioAgenda)> alCambiarFormato;

    QDate enfocado() const { return enfocado_; }
    QDate seleccionado() const { return seleccionado_; }
    FormatoCalendarioAgenda formato() const { return formato_; }
    // Los días a la vista, en orden.
    QList<QDate> diasVisibles() const;
    // El rectángulo de un día en la cuadrícula (vacío si no está a la vista).
    QRect rectDia(QDate dia) const;
    void paginar(int sentido);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* evento) override;
    void mousePressEvent(QMouseEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;

private:
    int filas_() const;
    QRect rectCuadricula_() const;
    void actualizarEncabezado_();

    QDate enfocado_;
    QDate seleccionado_;
    FormatoCalendarioAgenda formato_;
    QLabel* titulo_ = nullptr;
    QPushButton* anterior_ = nullptr;
    QPushButton* siguiente_ = nullptr;
    QPushButton* formatoBoton_ = nullptr;
};

} // namespace nuvra
