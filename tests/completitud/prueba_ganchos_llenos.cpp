// Nada de lo que un módulo debe llenar queda vacío ni escrito como comentario: cada gancho de
// la sesión, cada paso del cambio de empresa, cada renglón del arranque y cada quita al salir
// de la sesión tiene su código. Se lee el código del programa, sin sus comentarios: así un
// paso escrito y comentado cuenta como vacío.

#include "apoyo/prueba.h"

#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QRegularExpression>
#include <QTest>

namespace {

// Los archivos del programa por ruta relativa a app/ ("initial_binding.cpp"…).
using Fuentes = QHash<QString, QString>;

QString sinComentarios(const QString& c);

const QString kGanchos = QStringLiteral("core/auth/ganchos_sesion.h");
const QString kPasos = QStringLiteral("services/empresa_contexto_service.h");
const QString kArranque = QStringLiteral("initial_binding.cpp");
const QString kSalida = QStringLiteral("core/auth/auth_estado_app_service.cpp");

QSet<QString> capturas(const QString& texto, const QString& patron) {
    QSet<QString> s;
    const QRegularExpression re(patron);
    for (auto m = re.globalMatch(texto); m.hasNext();)
        s.insert(m.next().captured(1));
    return s;
}

// El programa tal cual y sin comentarios, archivo por archivo, y lo que su código llena: los
// miembros a los que asigna algo que no es vacío, las tablas a las que agrega, los pasos de
// empresa que pone y las quitas de sesión que registra.
struct Programa {
    Fuentes crudo;
    Fuentes limpio;
    QSet<QString> asignados;
    QSet<QString> conEntradas;
    QSet<QString> pasosPuestos;
    QSet<QString> quitasPuestas;

    explicit Programa(Fuentes f = {})
        : crudo(std::move(f)) {
        for (auto it = crudo.cbegin(); it != crudo.cend(); ++it)
            limpio.insert(it.key(), sinComentarios(it.value()));
        juntar();
    }
    // Cambia un archivo y vuelve a limpiar solo ese.
    void cambiar(const QString& archivo, const QString& texto) {
        crudo.insert(archivo, texto);
        limpio.insert(archivo, sinComentarios(texto));
        juntar();
    }
    bool vacio() const { return crudo.isEmpty(); }

private:
    void juntar() {
        QString todo;
        // Los ganchos solo se llenan donde se nombra GanchosSesion: un miembro de otro tipo
        // con el mismo nombre no cuenta.
        QString conGanchos;
        for (auto it = limpio.cbegin(); it != limpio.cend(); ++it) {
            todo += it.value() + u'\n';
            if (it.key() != kGanchos && it.value().contains(QStringLiteral("GanchosSesion")))
                conGanchos += it.value() + u'\n';
        }
        asignados = capturas(conGanchos, QStringLiteral(R"([.>]\s*(\w+)\s*=(?!=)\s*(?!nullptr|\{\s*\}))"));
        conEntradas = capturas(conGanchos, QStringLiteral(R"(\b(\w+)\s*\.\s*insert\s*\()"));
        pasosPuestos = capturas(todo, QStringLiteral(R"(ponerPaso\s*\(\s*PasoEmpresa::(\w+))"));
        quitasPuestas = capturas(
            todo, QStringLiteral(R"re(quitasDeSesion\s*\.\s*insert\s*\(\s*QStringLiteral\(\s*"(\w+)"\s*\))re"));
    }
};

Fuentes leerFuentes() {
    Fuentes f;
    const QString raiz = QStringLiteral(QT_TESTCASE_SOURCEDIR "/../app/");
    QDirIterator it(raiz, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString ruta = it.next();
        QFile archivo(ruta);
        if (archivo.open(QIODevice::ReadOnly)) f.insert(ruta.mid(raiz.size()), QString::fromUtf8(archivo.readAll()));
    }
    return f;
}

// El código sin comentarios; los textos entre comillas quedan (una "https://" no es un
// comentario) y cada comentario deja sus saltos de renglón.
QString sinComentarios(const QString& c) {
    QString s;
    s.reserve(c.size());
    for (qsizetype i = 0; i < c.size(); ++i) {
        const QChar ch = c.at(i);
        const QChar sig = i + 1 < c.size() ? c.at(i + 1) : QChar();
        if (ch == u'/' && sig == u'/') {
            while (i < c.size() && c.at(i) != u'\n')
                ++i;
            if (i < c.size()) s += u'\n';
        } else if (ch == u'/' && sig == u'*') {
            i += 2;
            while (i + 1 < c.size() && !(c.at(i) == u'*' && c.at(i + 1) == u'/')) {
                if (c.at(i) == u'\n') s += u'\n';
                ++i;
            }
            ++i;
        } else if (ch == u'"' || ch == u'\'') {
            s += ch;
            for (++i; i < c.size() && c.at(i) != ch && c.at(i) != u'\n'; ++i) {
                s += c.at(i);
                if (c.at(i) == u'\\' && i + 1 < c.size()) s += c.at(++i);
            }
            if (i < c.size()) s += c.at(i);
        } else {
            s += ch;
        }
    }
    return s;
}

bool aparece(const QString& texto, const QString& patron) {
    return QRegularExpression(patron).match(texto).hasMatch();
}

// Los miembros de GanchosSesion (funciones y tablas) que nadie llena en el programa.
QStringList ganchosVacios(const Programa& p) {
    QStringList vacios;
    const QString declaracion = p.limpio.value(kGanchos);
    static const QRegularExpression miembro(QStringLiteral(R"((?:std::function|QHash)<[^;]*>\s+(\w+)\s*;)"));
    for (auto m = miembro.globalMatch(declaracion); m.hasNext();) {
        const QString nombre = m.next().captured(1);
        // Una asignación que no lo deja vacío, o una entrada de la tabla.
        if (!p.asignados.contains(nombre) && !p.conEntradas.contains(nombre)) vacios << QStringLiteral("GanchosSesion::") + nombre;
    }
    if (vacios.isEmpty() && !aparece(declaracion, QStringLiteral(R"(\bregistrarTokenPush\b)")))
        vacios << QStringLiteral("(no se leyeron los ganchos de ") + kGanchos + u')';
    return vacios;
}

// Los pasos del cambio de empresa que ningún módulo pone.
QStringList pasosSinPoner(const Programa& p) {
    QStringList faltan;
    const QString decl = p.limpio.value(kPasos);
    const qsizetype inicio = decl.indexOf(QStringLiteral("enum class PasoEmpresa {"));
    const qsizetype fin = decl.indexOf(QStringLiteral("};"), inicio);
    if (inicio < 0 || fin < 0) return {QStringLiteral("(no se leyó PasoEmpresa de ") + kPasos + u')'};
    const QString cuerpo = decl.mid(inicio, fin - inicio).section(u'{', 1);
    static const QRegularExpression nombre(QStringLiteral(R"(\b([a-zA-Z]\w*)\s*(?:,|$))"));
    for (auto m = nombre.globalMatch(cuerpo); m.hasNext();) {
        const QString paso = m.next().captured(1);
        if (!p.pasosPuestos.contains(paso)) faltan << QStringLiteral("PasoEmpresa::") + paso;
    }
    return faltan;
}

// Los renglones numerados del arranque ("// 24 ApiArticuloService") cuyo tramo, hasta el
// renglón siguiente, no tiene código que nombre su servicio.
QStringList renglonesArranqueVacios(const Programa& p) {
    const QStringList lineas = p.crudo.value(kArranque).split(u'\n');
    static const QRegularExpression renglon(QStringLiteral(R"(^\s*//\s*\d+\s+[A-Z])"));
    static const QRegularExpression par(QStringLiteral(R"((\d+)\s+([A-Z]\w+))"));
    struct Renglon {
        QStringList nombres;
        qsizetype linea;
    };
    QList<Renglon> renglones;
    for (qsizetype i = 0; i < lineas.size(); ++i) {
        if (!renglon.match(lineas.at(i)).hasMatch()) continue;
        // El número y el servicio, antes de la explicación que sigue a ":".
        const QString cabeza = lineas.at(i).section(u':', 0, 0);
        Renglon r{{}, i};
        for (auto m = par.globalMatch(cabeza); m.hasNext();) {
            const auto p = m.next();
            r.nombres << p.captured(1) + u' ' + p.captured(2);
        }
        renglones << r;
    }
    if (renglones.isEmpty()) return {QStringLiteral("(no se leyeron los renglones de ") + kArranque + u')'};
    QStringList vacios;
    for (qsizetype k = 0; k < renglones.size(); ++k) {
        const qsizetype desde = renglones.at(k).linea;
        const qsizetype hasta = k + 1 < renglones.size() ? renglones.at(k + 1).linea : lineas.size();
        const QString tramo = sinComentarios(lineas.mid(desde, hasta - desde).join(u'\n'));
        for (const QString& n : renglones.at(k).nombres) {
            const QString servicio = n.section(u' ', 1);
            if (!aparece(tramo, QStringLiteral(R"(\b%1\b)").arg(servicio))) vacios << n;
        }
    }
    return vacios;
}

// Los controladores de la sesión que AuthEstadoAppService quita al salir y que ningún
// enlace deja con su quita.
QStringList quitasFaltantes(const Programa& p) {
    const QString salida = p.limpio.value(kSalida);
    const qsizetype inicio = salida.indexOf(QStringLiteral("tiposDeSesion() {"));
    const qsizetype fin = salida.indexOf(QStringLiteral("};"), inicio);
    if (inicio < 0 || fin < 0) return {QStringLiteral("(no se leyó la lista de ") + kSalida + u')'};
    const QString lista = salida.mid(inicio, fin - inicio);
    QStringList faltan;
    static const QRegularExpression tipo(QStringLiteral(R"re(QStringLiteral\("(\w+)"\))re"));
    for (auto m = tipo.globalMatch(lista); m.hasNext();) {
        const QString t = m.next().captured(1);
        if (!p.quitasPuestas.contains(t)) faltan << t;
    }
    return faltan;
}

QStringList todoLoQueFalta(const Programa& p) {
    return ganchosVacios(p) + pasosSinPoner(p) + renglonesArranqueVacios(p) + quitasFaltantes(p);
}

} // namespace

class PruebaGanchosLlenos : public QObject {
    Q_OBJECT

    Programa programa_;

    // Una copia del programa con el primer renglón que contiene `marca` comentado (o
    // borrado); vacía si la marca no está.
    Programa conRenglonQuitado(const QString& marca, bool borrar) const {
        for (auto it = programa_.crudo.cbegin(); it != programa_.crudo.cend(); ++it) {
            QStringList lineas = it.value().split(u'\n');
            for (QString& l : lineas) {
                if (!l.contains(marca)) continue;
                l = borrar ? QString() : QStringLiteral("// ") + l;
                Programa copia = programa_;
                copia.cambiar(it.key(), lineas.join(u'\n'));
                return copia;
            }
        }
        return Programa();
    }

private Q_SLOTS:
    void initTestCase() {
        programa_ = Programa(leerFuentes());
        QVERIFY2(programa_.crudo.contains(kArranque), "No se encontró el código del programa");
    }

    // Los comentarios se quitan sin tocar los textos que parecen uno.
    void sinComentariosRespetaLosTextos() {
        QCOMPARE(sinComentarios(QStringLiteral("a = \"https://x\"; // b\n/* c\nd */e '/'")),
                 QStringLiteral("a = \"https://x\"; \n\ne '/'"));
    }

    // Todo lo que el programa debe llenar está lleno.
    void todoEstaLleno() {
        const QStringList falta = todoLoQueFalta(programa_);
        QVERIFY2(falta.isEmpty(), qPrintable(QStringLiteral("Sin llenar: ") + falta.join(QStringLiteral(", "))));
    }

    // Quitar o comentar uno solo se nota, con su nombre.
    void quitarUnoSeNota_data() {
        QTest::addColumn<QString>("marca");
        QTest::addColumn<bool>("borrar");
        QTest::addColumn<QString>("falta");
        QTest::newRow("gancho de la sesión comentado")
            << "g.registrarTokenPush =" << false << "GanchosSesion::registrarTokenPush";
        QTest::newRow("tabla de recargas sin entradas")
            << "recargasAlEntrarRuta.insert(QStringLiteral(\"/hojas-trabajo\")" << false << "";
        QTest::newRow("paso de empresa comentado") << "ponerPaso(PasoEmpresa::kits" << false << "PasoEmpresa::kits";
        QTest::newRow("renglón del arranque sin su código")
            << "r.crear<ApiSistemaService>();" << true << "60 ApiSistemaService";
        QTest::newRow("renglón del arranque comentado")
            << "r.crear<ApiUsuariosService>();" << false << "61 ApiUsuariosService";
        QTest::newRow("quita de la sesión comentada")
            << "quitasDeSesion.insert(QStringLiteral(\"PerfilController\")" << false << "PerfilController";
    }
    void quitarUnoSeNota() {
        QFETCH(QString, marca);
        QFETCH(bool, borrar);
        QFETCH(QString, falta);
        const QStringList antes = todoLoQueFalta(programa_);
        const Programa copia = conRenglonQuitado(marca, borrar);
        QVERIFY2(!copia.vacio(), qPrintable(QStringLiteral("No está en el programa: ") + marca));
        const QStringList despues = todoLoQueFalta(copia);
        if (falta.isEmpty()) {
            // Otra entrada de la tabla la sigue llenando.
            QCOMPARE(despues, antes);
        } else {
            QVERIFY2(!antes.contains(falta), qPrintable(falta));
            QVERIFY2(despues.contains(falta), qPrintable(despues.join(QStringLiteral(", "))));
        }
    }
};

NUVRA_PRUEBA(PruebaGanchosLlenos)
#include "prueba_ganchos_llenos.moc"
