// The editor page's words in the class's language, English or French, as the
// class file's `language` chooses; the server's reports bring their own.

const english = {
  colon: ': ',
  semicolon: '; ',
  editor: 'colloscope editor',
  loading: 'Loading…',
  undo: 'Undo',
  undoTitle: 'Undo (Ctrl+Z)',
  redo: 'Redo',
  redoTitle: 'Redo (Ctrl+Y)',
  save: 'Save',
  saveTitle: 'Save (Ctrl+S)',
  replanFrom: 'Re-plan from week',
  replan: 'Re-plan',
  replanTitle: 'Plan the weeks from this one again, keeping the earlier ones',
  panel: 'What the check finds',
  check: 'Check',
  conflicts: 'Conflicts',
  rotation: 'Rotation',
  missing: 'Missing colles',
  none: 'none',
  help: 'Drag a colle onto another cell, or pick it up with Enter, Space or a long press: ' +
    'onto a free slot it moves there, onto another colle the two change places. The cells ' +
    'where it would break a rule are marked; point at one, or move onto it, to read why. ' +
    'Enter or a tap drops it, Escape puts it back.',
  tabs: 'Views',
  gridTab: 'Class grid',
  groupsTab: 'Groups',
  examinersTab: 'Examiners',
  cancel: 'Cancel',
  moveAnyway: 'Move anyway',
  keepChanges: 'Keep these changes',
  moveTo: 'Move to…',
  moveToTitle: 'Where this colle can go, in its week and the weeks beside it',
  moveToNone: 'No slot of this subject near this week.',
  close: 'Close',
  freeSlot: 'free',
  breaksHard: 'This move breaks a hard rule; the check will report it as a conflict:',
  leavesRotation: 'This move leaves the rotation:',
  leavesMissing: 'It leaves these colles missing:',
  moved: 'Moved',
  movedBreaking: 'Moved, breaking the rules listed',
  moveCancelled: 'Move cancelled',
  notMoved: 'Not moved: ',
  undone: 'Undone',
  redone: 'Redone',
  notUndone: 'Not undone: ',
  notRedone: 'Not redone: ',
  notSavedYet: 'not saved yet',
  notSaved: 'Not saved: ',
  changesKept: 'Your changes are still here.',
  checking: 'Checking the moves of this colle…',
  notChecked: 'The rules could not be checked: ',
  noServer: "the editor's server does not answer (%s): is rota_tool edit still running?",
  answer: 'answer %s',
  planning: 'Planning again from week %s…',
  planned: 'Planned again from week %s',
  replanCancelled: 'Re-plan cancelled',
  notPlanned: 'Not planned again: ',
  replanChanges: ['Planning again from week %s changes one colle:',
    'Planning again from week %s changes %s colles:'],
  replanNothing: 'Planning again from week %s changes nothing.',
  notRead: 'The timetable could not be read: ',
  picked: 'Picked up: %s. Move with the arrows, Enter drops, Escape puts it back.',
  putBack: 'Put back',
  sameColle: 'the same colle: nothing changes',
  dropGood: 'breaks no rule',
  score: 'Score %s/%s: %s, %s.',
  hardConflicts: ['one hard conflict', '%s hard conflicts'],
  deviations: ['one rotation deviation', '%s rotation deviations'],
  group: 'Group',
  groupLine: 'group %s, week %s (%s%s): %s',
  line: 'line %s',
  holiday: 'Holidays',
  closed: 'closed',
  rules: {
    malformed_line: 'line that does not read',
    repeated_line: 'colle written twice',
    not_a_slot: 'no such slot',
    wrong_length: 'wrong length',
    missing_slot: 'slot without a line',
    colle_incomplete: 'incomplete colle',
    group_out_of_range: 'no such group',
    unknown_examiner: 'unknown examiner',
    wrong_subject: "not the examiner's subject",
    unavailable_examiner: 'examiner not free',
    examiner_twice: 'examiner already busy then',
    group_overlap: 'group already busy then',
    day_off: 'holiday or closed day',
    unknown_subject: 'unknown subject',
    busy_group: 'group busy then',
    absent_examiner: 'examiner absent',
    over_weekly_limit: "over the examiner's weekly limit",
    other_examiners_slot: "another examiner's slot",
    cadence: "not this subject's week",
    same_examiner_within: 'same examiner too soon',
    maths_week: "not this group's maths week",
    info_week: "not this group's info week",
    subject_week: "not this subject's week",
  },
};

const french = {
  colon: ' : ',
  semicolon: ' ; ',
  editor: 'éditeur de colloscope',
  loading: 'Chargement…',
  undo: 'Annuler',
  undoTitle: 'Annuler (Ctrl+Z)',
  redo: 'Rétablir',
  redoTitle: 'Rétablir (Ctrl+Y)',
  save: 'Enregistrer',
  saveTitle: 'Enregistrer (Ctrl+S)',
  replanFrom: 'Replanifier à partir de la semaine',
  replan: 'Replanifier',
  replanTitle: 'Planifier à nouveau les semaines à partir de celle-ci, en gardant les précédentes',
  panel: 'Ce que trouve la vérification',
  check: 'Vérification',
  conflicts: 'Conflits',
  rotation: 'Rythme',
  missing: 'Colles manquantes',
  none: 'aucun',
  help: 'Faites glisser une colle sur une autre case, ou prenez-la avec Entrée, Espace ou un ' +
    'appui long : sur un créneau libre elle s\'y déplace, sur une autre colle les deux ' +
    'échangent leur place. Les cases où elle enfreindrait une règle sont marquées ; pointez-en ' +
    'une, ou allez-y, pour lire pourquoi. Entrée ou une touche la dépose, Échap la remet en place.',
  tabs: 'Vues',
  gridTab: 'Grille de la classe',
  groupsTab: 'Groupes',
  examinersTab: 'Examinateurs',
  cancel: 'Annuler',
  moveAnyway: 'Déplacer quand même',
  keepChanges: 'Garder ces changements',
  moveTo: 'Déplacer vers…',
  moveToTitle: 'Où cette colle peut aller, dans sa semaine et les semaines voisines',
  moveToNone: 'Aucun créneau de cette matière près de cette semaine.',
  close: 'Fermer',
  freeSlot: 'libre',
  breaksHard: 'Ce déplacement enfreint une règle stricte ; la vérification le signalera comme ' +
    'un conflit :',
  leavesRotation: 'Ce déplacement sort du rythme :',
  leavesMissing: 'Il laisse ces colles manquantes :',
  moved: 'Déplacée',
  movedBreaking: 'Déplacée, en enfreignant les règles indiquées',
  moveCancelled: 'Déplacement annulé',
  notMoved: 'Non déplacée : ',
  undone: 'Annulé',
  redone: 'Rétabli',
  notUndone: 'Non annulé : ',
  notRedone: 'Non rétabli : ',
  notSavedYet: 'pas encore enregistré',
  notSaved: 'Non enregistré : ',
  changesKept: 'Vos changements sont toujours là.',
  checking: 'Vérification des déplacements de cette colle…',
  notChecked: 'Les règles n\'ont pas pu être vérifiées : ',
  noServer: 'le serveur de l\'éditeur ne répond pas (%s) : rota_tool edit tourne-t-il encore ?',
  answer: 'réponse %s',
  planning: 'Replanification à partir de la semaine %s…',
  planned: 'Replanifié à partir de la semaine %s',
  replanCancelled: 'Replanification annulée',
  notPlanned: 'Non replanifié : ',
  replanChanges: ['Replanifier à partir de la semaine %s change une colle :',
    'Replanifier à partir de la semaine %s change %s colles :'],
  replanNothing: 'Replanifier à partir de la semaine %s ne change rien.',
  notRead: 'Le colloscope n\'a pas pu être lu : ',
  picked: 'Prise : %s. Déplacez-la avec les flèches, Entrée la dépose, Échap la remet en place.',
  putBack: 'Remise en place',
  sameColle: 'la même colle : rien ne change',
  dropGood: 'n\'enfreint aucune règle',
  score: 'Score %s/%s : %s, %s.',
  hardConflicts: ['un conflit', '%s conflits'],
  deviations: ['un écart au rythme', '%s écarts au rythme'],
  group: 'Groupe',
  groupLine: 'groupe %s, semaine %s (%s%s) : %s',
  line: 'ligne %s',
  holiday: 'Vacances',
  closed: 'fermé',
  rules: {
    malformed_line: 'ligne illisible',
    repeated_line: 'colle écrite deux fois',
    not_a_slot: 'créneau inexistant',
    wrong_length: 'mauvaise durée',
    missing_slot: 'créneau sans ligne',
    colle_incomplete: 'colle incomplète',
    group_out_of_range: 'groupe inexistant',
    unknown_examiner: 'examinateur inconnu',
    wrong_subject: 'pas la matière de l\'examinateur',
    unavailable_examiner: 'examinateur non disponible',
    examiner_twice: 'examinateur déjà pris',
    group_overlap: 'groupe déjà pris',
    day_off: 'vacances ou jour férié',
    unknown_subject: 'matière inconnue',
    busy_group: 'groupe occupé',
    absent_examiner: 'examinateur absent',
    over_weekly_limit: 'au-delà de la limite hebdomadaire de l\'examinateur',
    other_examiners_slot: 'créneau d\'un autre examinateur',
    cadence: 'pas la semaine de cette matière',
    same_examiner_within: 'même examinateur trop tôt',
    maths_week: 'pas la semaine de maths du groupe',
    info_week: 'pas la semaine d\'info du groupe',
    subject_week: 'pas la semaine de cette matière',
  },
};

let words = english;

export function setLanguage(language) {
  words = language === 'fr' ? french : english;
  document.documentElement.lang = language === 'fr' ? 'fr' : 'en';
}

// The words of `key`, each %s replaced by the next of `values`; of a pair of
// words, the one for one or for more of the last value.
export function say(key, ...values) {
  let text = words[key];
  if (Array.isArray(text)) text = Number(values[values.length - 1]) === 1 ? text[0] : text[1];
  let next = 0;
  return text.replace(/%s/g, () => String(values[next++]));
}

export function ruleName(rule) {
  return words.rules[rule] || rule;
}

// Fills the page's fixed words: data-word for the text, data-word-title and
// data-word-label for the title and the accessible name.
export function fillWords(root) {
  for (const element of root.querySelectorAll('[data-word]')) {
    element.textContent = say(element.dataset.word);
  }
  for (const element of root.querySelectorAll('[data-word-title]')) {
    element.title = say(element.dataset.wordTitle);
  }
  for (const element of root.querySelectorAll('[data-word-label]')) {
    element.setAttribute('aria-label', say(element.dataset.wordLabel));
  }
}
